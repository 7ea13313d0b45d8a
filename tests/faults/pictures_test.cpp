// Damaged picture files read in process: every picture cut at every byte, files of a wrong
// type, views of width or height 0 or 65535 shown at places on and off the screen, and missing
// files. A load either gives a picture whose block covers what its head says, or null with the
// reason, the file closed and the heap as before.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "faults/fault_support.h"
#include "graphics/graph256.h"
#include "pictures/use256.h"
#include "platform/platform.h"

namespace milim::testing {
namespace {

std::uint16_t Word(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::string Le16(std::uint16_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

class PictureFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetProgramState();
    platform::SetDataDir(dir_.path());
    INITGRAPH();
    free_ = platform::MemAvail();
  }
  void TearDown() override { platform::ResetProgramState(); }

  // Loads `name`; on success checks the block against its head and shows the picture at the
  // places given, then destroys it. Returns whether it loaded.
  bool LoadShowAndFree(const std::string& name,
                       std::initializer_list<std::pair<int, int>> places = {{0, 0}}) {
    PICTUREPTR p = LOAD_PICTURE_FILE(name);
    if (p == nullptr) {
      EXPECT_NE(USE256.OPER_STAGE, FINISHED_STAGE) << name;
      EXPECT_EQ(platform::MemAvail(), free_) << name << ": a failed load kept memory";
      return false;
    }
    EXPECT_EQ(USE256.OPER_STAGE, FINISHED_STAGE);
    EXPECT_EQ(USE256.IOK, 0);
    if (p->FILETYPE == VIE_TYPE) {
      // What PUTIMAGE may read of the block: never more than the block holds.
      const std::uint32_t w = Word(p->HEAPLOCATION), h = Word(p->HEAPLOCATION + 2);
      EXPECT_LE(std::min<std::uint32_t>(w, 320) * std::min<std::uint32_t>(h, 200) + 4, p->SIZE);
    }
    for (const auto& [x, y] : places)
      for (int mode : {NORMAL_PUT, GAME_PUT}) {
        SETWRITEMODE(mode);
        p->ACTINFO(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
      }
    p->DONE();
    EXPECT_EQ(platform::MemAvail(), free_) << name << ": DONE did not give back all";
    return true;
  }

  ScratchDir dir_{"faults_pictures"};
  std::uint32_t free_ = 0;
};

const char* const kTypedPictures[] = {"Tavit.scr",    "smalldon.vie", "smile.vie",
                                      "strekoza.vie", "vertolet.vie", "samolet.vie",
                                      "bear.vie",     "bird.vie",     "train.vie"};

// Cut anywhere before its end, a typed picture fails in the read with IOK 234; whole, it loads.
TEST_F(PictureFaults, EveryTypedPictureCutAtEveryByte) {
  for (const char* name : kTypedPictures) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadData(name);
    WriteAll(dir_ / name, bytes);
    EXPECT_TRUE(LoadShowAndFree(name));
    // Shortened in place from the end: one file, cut a byte at a time.
    for (std::size_t k = bytes.size(); k-- > 0;) {
      std::filesystem::resize_file(dir_ / name, k);
      PICTUREPTR p = LOAD_PICTURE_FILE(name);
      if (p != nullptr) {
        ADD_FAILURE() << "cut to " << k << " bytes, it still loaded";
        p->DONE();
        continue;
      }
      if (USE256.OPER_STAGE != READ_STAGE || USE256.IOK != IO_ERROR) {
        ADD_FAILURE() << "cut to " << k << " bytes: stage " << USE256.OPER_STAGE << ", IOK "
                      << USE256.IOK;
      }
      if (platform::MemAvail() != free_) ADD_FAILURE() << "cut to " << k << ": memory kept";
    }
  }
}

// A run-coded drawing cut anywhere counts its whole records only, and draws.
TEST_F(PictureFaults, EveryRunCodedDrawingCutAtEveryByte) {
  for (const char* name : {"fl11.pic", "fl12.pic"}) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadData(name);
    WriteAll(dir_ / name, bytes);
    for (std::size_t k = bytes.size() + 1; k-- > 0;) {
      std::filesystem::resize_file(dir_ / name, k);
      const PicRuns runs = READPICFILE(name);
      ASSERT_EQ(runs.n, static_cast<int>(std::min<std::size_t>(k / 128, 15) * 128)) << k;
      SETFILLSTYLE(SOLIDFILL, 0);
      BAR(1, 1, 199, 199);
      DRAWPICRUNS(runs);
    }
  }
  EXPECT_EQ(READPICFILE("fl99.pic").n, 0);
}

TEST_F(PictureFaults, FilesOfAWrongType) {
  const std::string palette = Le16(PALETTE_CONST) + std::string(768, '\x20');
  const struct {
    const char* what;
    std::string bytes;
    bool loads;
    std::uint16_t stage;
  } cases[] = {
      {"type word E0 00", "\xE0" + std::string(1, '\0') + std::string(64000, '\x01'), false,
       PARSE_DATA_STAGE},
      {"type word 00 00", std::string(64002, '\0'), false, PARSE_DATA_STAGE},
      {"a run-coded drawing", ReadData("fl11.pic"), false, PARSE_DATA_STAGE},
      {"an exercise file", ReadData("TowW3.Txt"), false, PARSE_DATA_STAGE},
      {"a palette where a view is looked for", palette, true, FINISHED_STAGE},
      {"a full screen where a view is looked for", ReadData("Tavit.scr"), true, FINISHED_STAGE},
      {"a view where the full screen is looked for", ReadData("bear.vie"), true, FINISHED_STAGE},
      {"random bytes", RandomBytes(5000, 3), false, PARSE_DATA_STAGE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(dir_ / "smile.vie", c.bytes);
    EXPECT_EQ(LoadShowAndFree("smile.vie", {{0, 0}, {100, 80}}), c.loads);
    EXPECT_EQ(USE256.OPER_STAGE, c.stage);
  }
}

// Views of every awkward size, shown on, at the edges of and far off the screen.
TEST_F(PictureFaults, ViewsOfZeroOrHugeSizesAreSafe) {
  const struct {
    std::uint16_t w, h;
  } sizes[] = {{0, 0},         {0, 5},     {5, 0},   {65535, 2}, {2, 65535},
               {65535, 65535}, {320, 200}, {321, 1}, {1, 201}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    // Enough pixels for the size the loader takes (at most 320 by 200).
    const std::size_t pixels =
        std::size_t{std::min<std::uint16_t>(s.w, 320)} * std::min<std::uint16_t>(s.h, 200);
    WriteAll(dir_ / "bird.vie",
             Le16(VIEW_CONST) + Le16(s.w) + Le16(s.h) + std::string(pixels + 16, '\x07'));
    LoadShowAndFree("bird.vie", {{0, 0},
                                 {-1, -1},
                                 {319, 199},
                                 {200, 150},
                                 {-32768, -32768},
                                 {32767, 32767},
                                 {-100, 50},
                                 {50, -100}});
  }
}

// The full-screen picture at places on and off the screen, negative ones included.
TEST_F(PictureFaults, TheFullScreenPictureAtAnyPlaceIsSafe) {
  WriteAll(dir_ / "Tavit.scr", ReadData("Tavit.scr"));
  EXPECT_TRUE(LoadShowAndFree("Tavit.scr", {{0, 0},
                                            {0, 1},
                                            {319, 199},
                                            {0, 200},
                                            {320, 199},
                                            {-1, 0},
                                            {0, -1},
                                            {-32768, -32768},
                                            {32767, 32767}}));
}

TEST_F(PictureFaults, MissingPicturesAreReportedAndNothingIsKept) {
  for (const char* name : kTypedPictures) {
    EXPECT_EQ(LOAD_PICTURE_FILE(name), nullptr) << name;
    EXPECT_EQ(USE256.OPER_STAGE, OPEN_STAGE);
    EXPECT_EQ(USE256.IOK, 2);
  }
  EXPECT_EQ(platform::MemAvail(), free_);
}

}  // namespace
}  // namespace milim::testing
