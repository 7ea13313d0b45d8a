// USE256: picture files (full screen, view, palette) read into heap objects that show
// themselves, and the run-coded ".pic" drawings.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/graph256.h"
#include "platform/platform.h"

namespace milim {

inline constexpr std::uint16_t PALETTE_CONST = 0x00B0;
inline constexpr std::uint16_t SCREEN_CONST = 0x00FF;
inline constexpr std::uint16_t VIEW_CONST = 0x01FF;
inline constexpr std::uint8_t PAL_TYPE = 0;
inline constexpr std::uint8_t SCR_TYPE = 1;
inline constexpr std::uint8_t VIE_TYPE = 2;
inline constexpr std::uint16_t SCREENSIZE = 64000;

inline constexpr std::uint16_t FINISHED_STAGE = 0;
inline constexpr std::uint16_t OPEN_STAGE = 1;
inline constexpr std::uint16_t READ_STAGE = 2;
inline constexpr std::uint16_t MEM_ALLOC_STAGE = 3;
inline constexpr std::uint16_t PARSE_DATA_STAGE = 4;
inline constexpr std::uint16_t CLOSE_STAGE = 5;
inline constexpr std::uint16_t IO_ERROR = 234;

struct Use256State {
  std::uint16_t OPER_STAGE = FINISHED_STAGE;
  std::uint16_t IOK = 0;
};
extern Use256State USE256;

// The picture family. Objects live on the program heap (platform::GetMem), built only by
// LOAD_PICTURE_FILE and destroyed through DONE.
class PICTUREFILE {
 public:
  virtual void ACTINFO(std::int16_t X, std::int16_t Y) = 0;
  virtual void DONE();  // frees the data block, then the object
  std::uint8_t FILETYPE = 0;
  std::uint32_t SIZE = 0;
  std::uint8_t* HEAPLOCATION = nullptr;

 protected:
  virtual ~PICTUREFILE() = default;
};
using PICTUREPTR = PICTUREFILE*;

// The three kinds. INIT reads the rest of a file opened by LOAD_PICTURE_FILE (positioned after
// the type word) into a new heap object; null when it fails, with the file closed.
class PALETTEFILE : public PICTUREFILE {
 public:
  static PALETTEFILE* INIT(platform::BinaryFile& PFILE);
  void ACTINFO(std::int16_t X, std::int16_t Y) override;  // loads the 256 colour registers
};
class SCREENFILE : public PICTUREFILE {
 public:
  static SCREENFILE* INIT(platform::BinaryFile& PFILE);
  // The whole screen, shifted by Y*320+X and wrapped round its end. A negative place, or one
  // past the end of the screen, shows nothing.
  void ACTINFO(std::int16_t X, std::int16_t Y) override;
};
class VIEWFILE : public PICTUREFILE {
 public:
  // A view with a width or height of 0 is rejected (PARSE_DATA_STAGE).
  static VIEWFILE* INIT(platform::BinaryFile& PFILE);
  void ACTINFO(std::int16_t X, std::int16_t Y) override;  // PUTIMAGE in the current write mode
};
using PALETTEPTR = PALETTEFILE*;
using SCREENPTR = SCREENFILE*;
using VIEWPTR = VIEWFILE*;

// Null on any failure, with OPER_STAGE and IOK telling where and why.
PICTUREPTR LOAD_PICTURE_FILE(std::string_view FNAME);

bool MY_RESET(platform::BinaryFile& F);
bool MY_CLOSE(platform::BinaryFile& F);
bool MY_BLOCKREAD(platform::BinaryFile& F, void* BUF, std::uint16_t COUNT);
bool MY_SEEK(platform::BinaryFile& F, std::uint32_t N);
// Copies a 64000-byte picture into the frame buffer so that byte k lands at (k + Y*320 + X) mod
// 64000. An offset past 64000 copies nothing.
void RESTORE_SCREENXY(FARR_PTR SCREEN_LOCATION, std::uint16_t X, std::uint16_t Y);

// Run-coded drawings: at most 15 records of 128 bytes.
inline constexpr int PIC_RECORD = 128;
inline constexpr int PIC_MAX_RECORDS = 15;
struct PicRuns {
  std::uint8_t bytes[PIC_RECORD * PIC_MAX_RECORDS]{};
  int n = 0;  // bytes read: 128 times the whole records
};
// Reads "fl<number>.pic"-style files; n is 0 when the file is missing.
PicRuns READPICFILE(std::string_view name);
void DRAWPICRUNS(const PicRuns& runs);

}  // namespace milim
