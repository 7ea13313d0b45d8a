// Run-coded drawings: reading whole records and decoding the runs.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/graph256.h"
#include "pictures/use256.h"
#include "platform/platform.h"
#include "support/files.h"

namespace milim {
namespace {

class PicRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetProgramState();
    dir_ = testing::FreshDataDir();
    INITGRAPH();
  }

  void Write(const std::string& name, std::size_t size, std::uint8_t fill) {
    std::ofstream out(dir_ / name, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(fill + i));
  }
  static std::uint8_t Pixel(int x, int y) { return platform::FrameBuffer()[y * 320 + x]; }
  // Decodes `codes` as the run codes after the unused first byte.
  static void Draw(const std::vector<std::uint8_t>& codes, std::uint8_t first = 0) {
    PicRuns runs;
    runs.bytes[0] = first;
    for (std::size_t i = 0; i < codes.size(); ++i) runs.bytes[i + 1] = codes[i];
    runs.n = static_cast<int>(codes.size() + 1);
    DRAWPICRUNS(runs);
  }

  std::filesystem::path dir_;
};

TEST_F(PicRunsTest, ReadsWholeRecordsOnly) {
  const std::vector<std::pair<std::size_t, int>> cases = {{300, 256}, {128, 128},   {127, 0},
                                                          {0, 0},     {1920, 1920}, {3000, 1920}};
  for (auto [size, n] : cases) {
    SCOPED_TRACE(size);
    Write("fl11.pic", size, 3);
    const PicRuns runs = READPICFILE("fl11.pic");
    EXPECT_EQ(runs.n, n);
    if (n > 0) {
      EXPECT_EQ(runs.bytes[0], 3);
      EXPECT_EQ(runs.bytes[n - 1], static_cast<std::uint8_t>(3 + n - 1));
    }
  }
  EXPECT_EQ(READPICFILE("fl99.pic").n, 0);
}

TEST_F(PicRunsTest, RunsFillRowsOf198AndWrap) {
  // 0x7F: 64 pixels of colour 1 from column 1.
  Draw({0x7F});
  for (int x = 0; x <= 66; ++x) EXPECT_EQ(Pixel(x, 1), x >= 1 && x <= 64 ? 1 : 0) << x;
  EXPECT_EQ(GRAPH256.WORK_COLOR, 1);

  // Three transparent runs of 64 reach column 193; 0xC5 then paints 193..198 in colour 3 and
  // leaves nothing over, so the next run starts at column 1 of row 2.
  std::memset(platform::FrameBuffer(), 0, platform::FRAME_BYTES);
  Draw({0x3F, 0x3F, 0x3F, 0xC5, 0x81});
  for (int x = 188; x <= 200; ++x) EXPECT_EQ(Pixel(x, 1), x >= 193 && x <= 198 ? 3 : 0) << x;
  EXPECT_EQ(Pixel(1, 2), 2);
  EXPECT_EQ(Pixel(2, 2), 2);
  EXPECT_EQ(Pixel(3, 2), 0);
  EXPECT_EQ(Pixel(0, 2), 0);
}

TEST_F(PicRunsTest, RunPassingTheRowEndGoesOnInTheNextRow) {
  // Column 190 + 20 pixels: 190..198 on row 1, then 11 pixels at 1..11 of row 2.
  Draw({0x3F, 0x3F, 0x3C, 0x53});
  for (int x = 189; x <= 199; ++x) EXPECT_EQ(Pixel(x, 1), x >= 190 && x <= 198 ? 1 : 0) << x;
  for (int x = 0; x <= 13; ++x) EXPECT_EQ(Pixel(x, 2), x >= 1 && x <= 11 ? 1 : 0) << x;
}

TEST_F(PicRunsTest, ColourZeroLeavesTheBackgroundAndTheFirstByteIsSkipped) {
  std::memset(platform::FrameBuffer(), 9, platform::FRAME_BYTES);
  Draw({0x04, 0xC0}, /*first=*/0xFF);  // a first byte 0xFF would paint 64 pixels of colour 3
  for (int x = 1; x <= 5; ++x) EXPECT_EQ(Pixel(x, 1), 9) << x;
  EXPECT_EQ(Pixel(6, 1), 3);
  EXPECT_EQ(Pixel(7, 1), 9);
}

}  // namespace
}  // namespace milim
