// What milim-pic does with the files it is given: it never writes over its input, writes its
// output whole or not at all, and refuses inputs that are not files or ask for more than a
// picture of the game can be, before it allocates anything for them.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "author/tool_run.h"
#include "png_io.h"

namespace milim::pic {
namespace {

namespace fs = std::filesystem;
using tool_test::RunTool;

const std::string kTool = MILIM_PIC_TOOL;

fs::path Scratch() {
  const fs::path dir = fs::path(MILIM_BINARY_DIR) / "tests" / "pic" /
                       ("files-" + std::string(::testing::UnitTest::GetInstance()
                                                   ->current_test_info()
                                                   ->name()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// A PNG of a few dozen bytes whose header claims width x height pixels.
std::vector<std::uint8_t> PngClaiming(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto be32 = [&](std::uint32_t v) {
    for (int i = 3; i >= 0; --i) png.push_back(std::uint8_t(v >> (8 * i)));
  };
  auto chunk = [&](const char* type, const std::vector<std::uint8_t>& body) {
    be32(std::uint32_t(body.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), body.begin(), body.end());
    be32(Crc32(png.data() + start, png.size() - start));
  };
  std::vector<std::uint8_t> ihdr;
  for (std::uint32_t v : {width, height})
    for (int i = 3; i >= 0; --i) ihdr.push_back(std::uint8_t(v >> (8 * i)));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
  chunk("IHDR", ihdr);
  chunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  chunk("IEND", {});
  return png;
}

TEST(PicFiles, NeverWritesOverItsInput) {
  const fs::path dir = Scratch();
  WriteFileBytes((dir / "s.png").string(), WritePng(RgbaImage(4, 2, {255, 0, 0, 255})));
  const std::vector<std::uint8_t> before = ReadFileBytes((dir / "s.png").string());
  fs::create_hard_link(dir / "s.png", dir / "hard.vie");
  fs::create_symlink("s.png", dir / "soft.scr");
  for (const std::string out : {"s.png", "hard.vie", "soft.scr", "S.PNG"}) {
    SCOPED_TRACE(out);
    const auto run = RunTool(dir, kTool + " s.png " + out);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("milim-pic: " + out + ": " +
                           (out == "S.PNG" ? "differs from the input file only in case"
                                           : "is the input file itself")),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFileBytes((dir / "s.png").string()), before);
  }
  EXPECT_FALSE(fs::exists(dir / "S.PNG"));
}

TEST(PicFiles, AFailedWriteLeavesTheOldOutputAsItWas) {
  const fs::path dir = Scratch();
  WriteFileBytes((dir / "full.png").string(), WritePng(RgbaImage(320, 200, {0, 0, 255, 255})));
  WriteFileBytes((dir / "full.scr").string(), std::vector<std::uint8_t>{'o', 'l', 'd'});
  // 64 002 bytes do not fit under a file size limit of one kilobyte: the write fails as on a
  // full disk.
  const auto run = RunTool(dir, kTool + " full.png full.scr", "ulimit -f 1");
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("milim-pic: full.scr: cannot be written: File too large"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadFileBytes((dir / "full.scr").string()), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4)
      << "no temporary file is left";
}

TEST(PicFiles, RefusesInputsThatAreNotFilesOrTooLarge) {
  if (tool_test::kSanitized) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  const fs::path dir = Scratch();
  fs::create_directories(dir / "folder.png");
  WriteFileBytes((dir / "huge.png").string(), PngClaiming(1000000, 1000000));
  WriteFileBytes((dir / "wide.png").string(), PngClaiming(30000, 30000));
  { std::ofstream(dir / "big.scr"); }
  fs::resize_file(dir / "big.scr", 300u << 20);
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"folder.png out.vie", "milim-pic: folder.png: is a folder, not a file"},
      {"huge.png out.vie", "huge.png: is 1000000x1000000; no picture of the game is larger"},
      {"wide.png out.scr", "wide.png: is 30000x30000"},
      {"big.scr out.png", "big.scr: has 314572800 bytes, more than a file of its kind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Under a limit of 100 MB, far less than any of them claims.
    const auto run = RunTool(dir, kTool + " " + c.args, "ulimit -v 100000");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_FALSE(fs::exists(dir / "out.vie"));
}

// A wrong command line ends with 2 (CLI11's own codes differ by what is wrong), after one
// message.
TEST(PicFiles, AWrongCommandLineEndsWithTwo) {
  const fs::path dir = Scratch();
  for (const char* args : {"", "only.png", "a.png b.scr --bogus", "a.png b.png --scale 99"}) {
    SCOPED_TRACE(args);
    const auto run = RunTool(dir, kTool + " " + args);
    EXPECT_EQ(run.code, 2);
    EXPECT_FALSE(run.err.empty());
  }
}

}  // namespace
}  // namespace milim::pic
