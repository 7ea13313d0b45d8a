// The picture loader: the three typed formats, every way a load can fail, and showing pictures.
#include "pictures/use256.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/graph256.h"
#include "platform/platform.h"
#include "support/files.h"

namespace milim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Tests write into dir_ and load by bare name, so the fresh directory has to be made before any
// load. INITGRAPH gives the blank screen that the pixel checks start from.
class Use256Test : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetProgramState();
    dir_ = testing::FreshDataDir();
    INITGRAPH();
  }

  void Write(const std::string& name, const Bytes& bytes) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // Files this process holds open.
  static int OpenFiles() {
    // Listing the directory opens a descriptor of its own, which is counted too. Compare two
    // results with each other; one alone is too high by one.
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
  }

  std::filesystem::path dir_;
};

Bytes Head(std::uint16_t type) {
  return {static_cast<std::uint8_t>(type & 0xFF), static_cast<std::uint8_t>(type >> 8)};
}
Bytes Filled(Bytes b, std::size_t extra, std::uint8_t start = 0) {
  for (std::size_t i = 0; i < extra; ++i) b.push_back(static_cast<std::uint8_t>(start + i));
  return b;
}
// The period 253 does not divide the row length of 320, so a shift shows in the values: row 0
// starts with 0, row 1 with 320 % 253 = 67, and the last pixel is 63999 % 253 = 243.
Bytes ScreenPicture() {
  Bytes b = Head(SCREEN_CONST);
  for (int k = 0; k < 64000; ++k) b.push_back(static_cast<std::uint8_t>(k % 253));
  return b;
}
// The pixel count is given apart from w and h so that a file can disagree with its own head:
// View(3, 2, 5) promises 6 pixels and holds 5.
Bytes View(std::uint16_t w, std::uint16_t h, std::size_t pixels, std::uint8_t start = 1) {
  Bytes b = Head(VIEW_CONST);
  b.insert(b.end(), {static_cast<std::uint8_t>(w & 0xFF), static_cast<std::uint8_t>(w >> 8),
                     static_cast<std::uint8_t>(h & 0xFF), static_cast<std::uint8_t>(h >> 8)});
  return Filled(b, pixels, start);
}

// stage is where the load must stop and iok the I/O result it must leave there. iok stays 0 when
// reading went well and the contents or the heap were at fault.
struct FailureCase {
  std::string name;
  Bytes file;  // empty: no file at all
  std::uint32_t heap;
  platform::FileFaults faults;
  std::uint16_t stage;
  std::uint16_t iok;
};

TEST_F(Use256Test, FailedLoadsReportWhereAndWhyAndLeaveNothingBehind) {
  // A file that ends too soon gives IO_ERROR, while a fault set through FileFaults comes back with
  // its own code. With reads_before_fault = 1 the type word is still read and the screen data
  // fails; without it the type word itself fails.
  const std::vector<FailureCase> cases = {
      {"no file", {}, platform::DEFAULT_HEAP_BYTES, {}, OPEN_STAGE, 2},
      {"one byte", {0xFF}, platform::DEFAULT_HEAP_BYTES, {}, READ_STAGE, IO_ERROR},
      {"type E0 00",
       Filled({0xE0, 0x00}, 800),
       platform::DEFAULT_HEAP_BYTES,
       {},
       PARSE_DATA_STAGE,
       0},
      {"type 00 00",
       Filled({0x00, 0x00}, 800),
       platform::DEFAULT_HEAP_BYTES,
       {},
       PARSE_DATA_STAGE,
       0},
      {"screen one byte short",
       Filled(Head(SCREEN_CONST), 63999),
       platform::DEFAULT_HEAP_BYTES,
       {},
       READ_STAGE,
       IO_ERROR},
      {"palette one byte short",
       Filled(Head(PALETTE_CONST), 767),
       platform::DEFAULT_HEAP_BYTES,
       {},
       READ_STAGE,
       IO_ERROR},
      {"view without its height",
       Filled(Head(VIEW_CONST), 3),
       platform::DEFAULT_HEAP_BYTES,
       {},
       READ_STAGE,
       IO_ERROR},
      {"view one pixel short",
       View(3, 2, 5),
       platform::DEFAULT_HEAP_BYTES,
       {},
       READ_STAGE,
       IO_ERROR},
      {"view of width 0", View(0, 5, 10), platform::DEFAULT_HEAP_BYTES, {}, PARSE_DATA_STAGE, 0},
      {"view of height 0", View(5, 0, 10), platform::DEFAULT_HEAP_BYTES, {}, PARSE_DATA_STAGE, 0},
      {"no room for the screen block", ScreenPicture(), 10000, {}, MEM_ALLOC_STAGE, 0},
      {"no room for the view block", View(100, 100, 10000), 5000, {}, MEM_ALLOC_STAGE, 0},
      {"no room for the object", Filled(Head(PALETTE_CONST), 768), 8, {}, MEM_ALLOC_STAGE, 0},
      {"read error in the screen data",
       ScreenPicture(),
       platform::DEFAULT_HEAP_BYTES,
       {.read_code = 100, .reads_before_fault = 1},
       READ_STAGE,
       100},
      {"read error in the type word",
       ScreenPicture(),
       platform::DEFAULT_HEAP_BYTES,
       {.read_code = 100},
       READ_STAGE,
       100},
      {"seek error in a view",
       View(3, 2, 6),
       platform::DEFAULT_HEAP_BYTES,
       {.seek_code = 25},
       READ_STAGE,
       25},
      {"close error",
       ScreenPicture(),
       platform::DEFAULT_HEAP_BYTES,
       {.close_code = 6},
       CLOSE_STAGE,
       6},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Called again for each case so that it starts with an empty directory, without the pic.bin of
    // the case before.
    SetUp();
    if (!c.file.empty()) Write("pic.bin", c.file);
    platform::SetHeapSize(c.heap);
    platform::SetFileFaults(c.faults);
    // Taken after SetHeapSize, which changes the free memory, and before the load, so that the
    // later comparison shows only what the load kept.
    const std::uint32_t free_before = platform::MemAvail();
    const int open_before = OpenFiles();
    EXPECT_EQ(LOAD_PICTURE_FILE("pic.bin"), nullptr);
    EXPECT_EQ(USE256.OPER_STAGE, c.stage);
    EXPECT_EQ(USE256.IOK, c.iok);
    EXPECT_EQ(platform::MemAvail(), free_before);
    EXPECT_EQ(OpenFiles(), open_before);
    platform::SetFileFaults({});
  }
}

TEST_F(Use256Test, ScreenPictureLoadsAndShowsShifted) {
  Write("Tavit.scr", ScreenPicture());
  const std::uint32_t free_before = platform::MemAvail();
  const int open_before = OpenFiles();
  PICTUREPTR p = LOAD_PICTURE_FILE("Tavit.scr");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(USE256.OPER_STAGE, FINISHED_STAGE);
  EXPECT_EQ(USE256.IOK, 0);
  EXPECT_EQ(OpenFiles(), open_before);
  EXPECT_EQ(p->FILETYPE, SCR_TYPE);
  EXPECT_EQ(p->SIZE, SCREENSIZE);
  // At least 64000 bytes must be taken: the + 1 turns the strict comparison into "not more than
  // free_before - 64000".
  EXPECT_LT(platform::MemAvail(), free_before - 64000 + 1);

  const std::uint8_t* screen = platform::FrameBuffer();
  // ACTINFO writes the picture from screen byte y * 320 + x on and continues at the top when it
  // reaches the end.
  p->ACTINFO(0, 0);
  for (int k : {0, 1, 319, 320, 40000, 63999}) EXPECT_EQ(screen[k], k % 253) << k;
  // One row down: the last row appears at the top.
  p->ACTINFO(0, 1);
  EXPECT_EQ(screen[0], 63680 % 253);
  EXPECT_EQ(screen[319], 63999 % 253);
  EXPECT_EQ(screen[320], 0);
  EXPECT_EQ(screen[63999], 63679 % 253);
  // Three pixels right: the copy wraps by bytes.
  p->ACTINFO(3, 0);
  // The picture's last three bytes move to the start of the screen. If each row wrapped by itself,
  // byte 317 with value 64 would be here instead of 241.
  EXPECT_EQ(screen[0], 63997 % 253);
  EXPECT_EQ(screen[3], 0);

  p->DONE();
  EXPECT_EQ(platform::MemAvail(), free_before);
}

TEST_F(Use256Test, ScreenPictureAtAPlaceOffTheScreenShowsNothing) {
  Write("s.scr", ScreenPicture());
  PICTUREPTR p = LOAD_PICTURE_FILE("s.scr");
  ASSERT_NE(p, nullptr);
  std::memset(platform::FrameBuffer(), 7, platform::FRAME_BYTES);
  // A negative coordinate is refused even where the offset would fit: (-320, 2) comes to 320. The
  // positive places exceed 64000, as (1, 200) does with 64001, while (0, 200) below is exactly
  // 64000 and is still drawn.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {-320, 2}, {0, 201}, {1, 200}, {32767, 32767}}) {
    p->ACTINFO(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    for (int k = 0; k < platform::FRAME_BYTES; ++k)
      if (platform::FrameBuffer()[k] != 7) FAIL() << x << "," << y << " changed byte " << k;
  }
  // Exactly the end of the screen wraps all the way round.
  p->ACTINFO(0, 200);
  EXPECT_EQ(platform::FrameBuffer()[0], 0);
  EXPECT_EQ(platform::FrameBuffer()[63999], 63999 % 253);
  p->DONE();
}

TEST_F(Use256Test, PaletteChangesTheColoursAndNoPixel) {
  Bytes file = Head(PALETTE_CONST);
  // i % 64 keeps within the DAC's six bits, so the registers can be compared with the file's
  // values directly.
  for (int i = 0; i < 768; ++i) file.push_back(static_cast<std::uint8_t>(i % 64));
  file.push_back(0x55);  // bytes past the format are ignored
  Write("p.pal", file);
  PICTUREPTR p = LOAD_PICTURE_FILE("p.pal");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->FILETYPE, PAL_TYPE);
  EXPECT_EQ(p->SIZE, 768u);
  std::memset(platform::FrameBuffer(), 5, platform::FRAME_BYTES);
  p->ACTINFO(100, 100);
  for (int i = 0; i < 768; ++i) ASSERT_EQ(platform::DacRegisters()[i], i % 64) << i;
  for (int k = 0; k < platform::FRAME_BYTES; ++k) ASSERT_EQ(platform::FrameBuffer()[k], 5);
  p->DONE();
}

TEST_F(Use256Test, ViewBlockAndPlacement) {
  Write("v.vie", View(3, 2, 6, 20));  // pixels 20..25
  PICTUREPTR p = LOAD_PICTURE_FILE("v.vie");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->FILETYPE, VIE_TYPE);
  ASSERT_EQ(p->SIZE, 10u);
  const Bytes block(p->HEAPLOCATION, p->HEAPLOCATION + 10);
  // The block keeps width and height as words before the pixels but not the type word: 4 + 3 * 2 =
  // 10 bytes.
  EXPECT_EQ(block, (Bytes{3, 0, 2, 0, 20, 21, 22, 23, 24, 25}));

  SETWRITEMODE(NORMAL_PUT);
  p->ACTINFO(10, 20);
  // The loop takes in a border one pixel wide around the view, which must stay 0. Inside, (12, 21)
  // expects 20 + 3 + 2 = 25.
  for (int y = 19; y <= 22; ++y)
    for (int x = 9; x <= 13; ++x) {
      const bool inside = x >= 10 && x <= 12 && y >= 20 && y <= 21;
      const int want = inside ? 20 + (y - 20) * 3 + (x - 10) : 0;
      EXPECT_EQ(platform::FrameBuffer()[y * 320 + x], want) << x << "," << y;
    }
  p->DONE();
}

TEST_F(Use256Test, ViewShowsInTheCurrentWriteMode) {
  Bytes file = Head(VIEW_CONST);
  file.insert(file.end(), {2, 0, 1, 0, 0, 9});  // a transparent pixel, then colour 9
  Write("g.vie", file);
  PICTUREPTR p = LOAD_PICTURE_FILE("g.vie");
  ASSERT_NE(p, nullptr);
  std::memset(platform::FrameBuffer(), 4, platform::FRAME_BYTES);
  // Set after the load: the mode counts when the view is drawn. GAME_PUT skips colour 0, so the 4
  // beneath it stays.
  SETWRITEMODE(GAME_PUT);
  p->ACTINFO(0, 0);
  EXPECT_EQ(platform::FrameBuffer()[0], 4);
  EXPECT_EQ(platform::FrameBuffer()[1], 9);
  p->DONE();
}

TEST_F(Use256Test, OversizedViewIsLimitedInSizeButKeepsItsHead) {
  // 400 x 2: the block is limited to 320 x 2 pixels and the head still says 400, so the view
  // never fits the screen and is never drawn.
  Write("w.vie", View(400, 2, 800));
  PICTUREPTR p = LOAD_PICTURE_FILE("w.vie");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->SIZE, 320u * 2 + 4);
  EXPECT_EQ(p->HEAPLOCATION[0] | (p->HEAPLOCATION[1] << 8), 400);
  p->ACTINFO(0, 0);
  for (int k = 0; k < platform::FRAME_BYTES; ++k) ASSERT_EQ(platform::FrameBuffer()[k], 0);
  p->DONE();
}

TEST_F(Use256Test, FileOperationsRecordTheirResult) {
  Write("f.bin", {1, 2, 3});
  platform::BinaryFile f;
  f.Assign("f.bin");
  ASSERT_TRUE(MY_RESET(f));
  std::uint8_t buf[4] = {};
  EXPECT_TRUE(MY_BLOCKREAD(f, buf, 2));
  EXPECT_EQ(USE256.IOK, 0);
  EXPECT_FALSE(MY_BLOCKREAD(f, buf, 2));  // one byte left
  EXPECT_EQ(USE256.IOK, IO_ERROR);
  EXPECT_FALSE(f.IsOpen());  // a failed read closes the file
  // The name assigned earlier still holds, so the file can be opened again at once and is read
  // from the start; the seek to 1 then skips the first byte.
  ASSERT_TRUE(MY_RESET(f));
  EXPECT_TRUE(MY_SEEK(f, 1));
  EXPECT_TRUE(MY_BLOCKREAD(f, buf, 2));
  EXPECT_EQ(buf[0], 2);
  EXPECT_EQ(buf[1], 3);
  EXPECT_TRUE(MY_CLOSE(f));
  EXPECT_FALSE(f.IsOpen());

  platform::BinaryFile missing;
  missing.Assign("nothing.bin");
  EXPECT_FALSE(MY_RESET(missing));
  EXPECT_EQ(USE256.IOK, 2);
}

}  // namespace
}  // namespace milim
