// USE256: reads the typed picture files into heap objects. Every object and data block lives on
// the program heap; a failed allocation gives null and the load fails in order, with the file
// closed and OPER_STAGE and IOK telling where and why.
#include "pictures/use256.h"

#include <cstring>
#include <new>

namespace milim {

Use256State USE256;

namespace {
[[maybe_unused]] const bool RESET_REGISTERED = platform::RegisterStateReset([] { USE256 = {}; });
}  // namespace

namespace {

constexpr std::uint32_t PALETTE_BYTES = 768;
constexpr std::uint16_t VIEW_MAX_WIDTH = 320;
constexpr std::uint16_t VIEW_MAX_HEIGHT = 200;

// The kinds add no fields, so every object has the base's size; DONE relies on it.
static_assert(sizeof(PALETTEFILE) == sizeof(PICTUREFILE));
static_assert(sizeof(SCREENFILE) == sizeof(PICTUREFILE));
static_assert(sizeof(VIEWFILE) == sizeof(PICTUREFILE));

// A new object of kind T on the program heap, or null when there is no room.
template <typename T>
T* NewObject() {
  void* mem = platform::GetMem(sizeof(T));
  return mem == nullptr ? nullptr : new (mem) T();
}

std::uint16_t Word(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Palette and full-screen pictures: a fixed-size block read straight after the type word.
template <typename T>
T* InitFixed(platform::BinaryFile& f, std::uint8_t kind, std::uint32_t size) {
  T* self = NewObject<T>();
  if (self == nullptr) {
    USE256.OPER_STAGE = MEM_ALLOC_STAGE;
    f.Close();
    return nullptr;
  }
  self->FILETYPE = kind;
  self->SIZE = size;
  USE256.OPER_STAGE = MEM_ALLOC_STAGE;
  self->HEAPLOCATION = static_cast<std::uint8_t*>(platform::GetMem(size));
  if (self->HEAPLOCATION == nullptr) {
    f.Close();
    self->DONE();
    return nullptr;
  }
  USE256.OPER_STAGE = READ_STAGE;
  if (!MY_BLOCKREAD(f, self->HEAPLOCATION, static_cast<std::uint16_t>(size))) {
    self->DONE();
    return nullptr;
  }
  USE256.OPER_STAGE = CLOSE_STAGE;
  if (!MY_CLOSE(f)) {
    self->DONE();
    return nullptr;
  }
  return self;
}

}  // namespace

// ---- file operations: each records its result in IOK and never stops the program

bool MY_RESET(platform::BinaryFile& F) {
  F.Reset(1);
  USE256.IOK = static_cast<std::uint16_t>(platform::IOResult());
  return USE256.IOK == 0;
}

bool MY_CLOSE(platform::BinaryFile& F) {
  F.Close();
  USE256.IOK = static_cast<std::uint16_t>(platform::IOResult());
  return USE256.IOK == 0;
}

bool MY_BLOCKREAD(platform::BinaryFile& F, void* BUF, std::uint16_t COUNT) {
  std::uint32_t done = 0;
  F.BlockRead(BUF, COUNT, done);
  USE256.IOK = static_cast<std::uint16_t>(platform::IOResult());
  if (USE256.IOK == 0 && done < COUNT) USE256.IOK = IO_ERROR;
  if (USE256.IOK == 0) return true;
  F.Close();
  return false;
}

bool MY_SEEK(platform::BinaryFile& F, std::uint32_t N) {
  F.Seek(N);
  USE256.IOK = static_cast<std::uint16_t>(platform::IOResult());
  if (USE256.IOK == 0) return true;
  F.Close();
  return false;
}

// ---- the picture family

void PICTUREFILE::DONE() {
  if (SIZE != 0 && HEAPLOCATION != nullptr) platform::FreeMem(HEAPLOCATION, SIZE);
  HEAPLOCATION = nullptr;
  this->~PICTUREFILE();
  platform::FreeMem(this, sizeof(PICTUREFILE));
}

PALETTEFILE* PALETTEFILE::INIT(platform::BinaryFile& PFILE) {
  return InitFixed<PALETTEFILE>(PFILE, PAL_TYPE, PALETTE_BYTES);
}

void PALETTEFILE::ACTINFO(std::int16_t, std::int16_t) {
  WHOLE_PALETTE pal;
  std::memcpy(pal.data(), HEAPLOCATION, PALETTE_BYTES);
  SET256PALETTE(pal);
}

SCREENFILE* SCREENFILE::INIT(platform::BinaryFile& PFILE) {
  return InitFixed<SCREENFILE>(PFILE, SCR_TYPE, SCREENSIZE);
}

void SCREENFILE::ACTINFO(std::int16_t X, std::int16_t Y) {
  if (X < 0 || Y < 0) return;
  RESTORE_SCREENXY(HEAPLOCATION, static_cast<std::uint16_t>(X), static_cast<std::uint16_t>(Y));
}

VIEWFILE* VIEWFILE::INIT(platform::BinaryFile& PFILE) {
  VIEWFILE* self = NewObject<VIEWFILE>();
  if (self == nullptr) {
    USE256.OPER_STAGE = MEM_ALLOC_STAGE;
    PFILE.Close();
    return nullptr;
  }
  self->FILETYPE = VIE_TYPE;
  USE256.OPER_STAGE = READ_STAGE;
  std::uint8_t head[4];
  if (!MY_BLOCKREAD(PFILE, head, 2) || !MY_BLOCKREAD(PFILE, head + 2, 2)) {
    self->DONE();
    return nullptr;
  }
  std::uint16_t width = Word(head);
  std::uint16_t height = Word(head + 2);
  if (width == 0 || height == 0) {
    // Outside the format: an empty view would give a block that no size formula covers.
    USE256.OPER_STAGE = PARSE_DATA_STAGE;
    PFILE.Close();
    self->DONE();
    return nullptr;
  }
  // Only the size is limited to the screen; the block keeps the file's own width and height.
  if (width > VIEW_MAX_WIDTH) width = VIEW_MAX_WIDTH;
  if (height > VIEW_MAX_HEIGHT) height = VIEW_MAX_HEIGHT;
  self->SIZE =
      IMAGESIZE(0, 0, static_cast<std::int16_t>(width - 1), static_cast<std::int16_t>(height - 1));
  USE256.OPER_STAGE = MEM_ALLOC_STAGE;
  self->HEAPLOCATION = static_cast<std::uint8_t*>(platform::GetMem(self->SIZE));
  if (self->HEAPLOCATION == nullptr) {
    PFILE.Close();
    self->DONE();
    return nullptr;
  }
  USE256.OPER_STAGE = READ_STAGE;
  if (!MY_SEEK(PFILE, 2) ||
      !MY_BLOCKREAD(PFILE, self->HEAPLOCATION, static_cast<std::uint16_t>(self->SIZE))) {
    self->DONE();
    return nullptr;
  }
  USE256.OPER_STAGE = CLOSE_STAGE;
  if (!MY_CLOSE(PFILE)) {
    self->DONE();
    return nullptr;
  }
  return self;
}

void VIEWFILE::ACTINFO(std::int16_t X, std::int16_t Y) {
  PUTIMAGE(X, Y, HEAPLOCATION, GETWRITEMODE());
}

// ---- the loader

PICTUREPTR LOAD_PICTURE_FILE(std::string_view FNAME) {
  PICTUREPTR result = nullptr;
  platform::BinaryFile f;
  f.Assign(FNAME.substr(0, 255));
  USE256.OPER_STAGE = OPEN_STAGE;
  if (!MY_RESET(f)) return nullptr;
  USE256.OPER_STAGE = READ_STAGE;
  std::uint8_t type[2];
  if (!MY_BLOCKREAD(f, type, 2)) return nullptr;
  switch (Word(type)) {
    case PALETTE_CONST:
      result = PALETTEFILE::INIT(f);
      break;
    case SCREEN_CONST:
      result = SCREENFILE::INIT(f);
      break;
    case VIEW_CONST:
      result = VIEWFILE::INIT(f);
      break;
    default:
      USE256.OPER_STAGE = PARSE_DATA_STAGE;
      f.Close();
      return nullptr;
  }
  if (result != nullptr) USE256.OPER_STAGE = FINISHED_STAGE;
  return result;
}

void RESTORE_SCREENXY(FARR_PTR SCREEN_LOCATION, std::uint16_t X, std::uint16_t Y) {
  const std::uint32_t plen = static_cast<std::uint32_t>(Y) * 320u + X;
  if (plen > SCREENSIZE) return;
  std::uint8_t* screen = platform::FrameBuffer();
  std::memcpy(screen + plen, SCREEN_LOCATION, SCREENSIZE - plen);
  std::memcpy(screen, SCREEN_LOCATION + (SCREENSIZE - plen), plen);
}

}  // namespace milim
