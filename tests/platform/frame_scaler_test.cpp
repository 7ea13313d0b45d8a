/*
 * Checks the conversion of a 320x200 frame of colour numbers into a picture of 32-bit pixels at
 * another size. The calls go in one order: SetLayout fixes the size and the pixel packing,
 * RowsToConvert says which source rows need converting, and Convert writes the picture rows they
 * cover. The expected pixels are worked out here from the colour registers, apart from the
 * scaler's own code.
 */
#include "platform/frame_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace milim::platform {
namespace {

std::uint32_t Packed(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

// Colour registers that give each of the 256 colours a pixel of its own.
std::vector<std::uint8_t> DistinctColours() {
  std::vector<std::uint8_t> dac(768);
  for (int i = 0; i < 256; ++i) {
    // The low six bits go to red and the top two to green, both within the registers' 0 to 63:
    // colour 200 gets red 8 and green 3.
    dac[static_cast<std::size_t>(3 * i)] = static_cast<std::uint8_t>(i & 63);
    dac[static_cast<std::size_t>(3 * i + 1)] = static_cast<std::uint8_t>(i >> 6);
  }
  return dac;
}

std::uint32_t PixelOfColour(const std::vector<std::uint8_t>& dac, std::uint8_t c) {
  // Widens a 6-bit level so that both ends are reached: 63 gives 252 | 3 = 255, and 0 stays 0.
  auto widen = [](std::uint8_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); };
  return Packed(widen(dac[3u * c]), widen(dac[3u * c + 1]), widen(dac[3u * c + 2]));
}

// Every picture pixel shows the source pixel under its centre, whatever the scale (the whole
// multiples take loops of their own).
TEST(FrameScaler, EveryPicturePixelShowsTheSourcePixelUnderItsCentre) {
  std::vector<std::uint8_t> frame(FRAME_BYTES);
  // The values wrap at 256, but a neighbour differs by 1 across and by 7 down, so a pixel taken
  // one column or row off is noticed.
  for (int y = 0; y < SCREEN_HEIGHT; ++y)
    for (int x = 0; x < SCREEN_WIDTH; ++x)
      frame[static_cast<std::size_t>(y * SCREEN_WIDTH + x)] = static_cast<std::uint8_t>(x + 7 * y);
  const std::vector<std::uint8_t> dac = DistinctColours();
  struct Size {
    int w, h;
  };
  for (const Size size :
       {Size{320, 240}, Size{640, 480}, Size{960, 720}, Size{427, 320}, Size{300, 180}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    FrameScaler scaler;
    scaler.SetLayout(size.w, size.h, Packed);
    int y0 = -1, y1 = -1;
    ASSERT_TRUE(scaler.RowsToConvert(frame.data(), dac.data(), y0, y1));
    EXPECT_EQ(y0, 0);
    EXPECT_EQ(y1, SCREEN_HEIGHT);
    const int pitch = size.w * 4 + 12;  // rows need not be packed
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(pitch * size.h), 0xEE);
    scaler.Convert(frame.data(), y0, y1, picture.data(), pitch);
    EXPECT_EQ(scaler.FirstRow(SCREEN_HEIGHT), size.h);
    int wrong = 0;
    for (int r = 0; r < size.h; ++r) {
      // The centre (r + 0.5) * 200 / h in whole numbers, rounded down: at 240 rows, r = 5 gives
      // 2200 / 480 = 4.
      const int sy = (2 * r + 1) * SCREEN_HEIGHT / (2 * size.h);
      const auto* row = reinterpret_cast<const std::uint32_t*>(picture.data() + r * pitch);
      for (int c = 0; c < size.w; ++c) {
        const int sx = (2 * c + 1) * SCREEN_WIDTH / (2 * size.w);
        wrong += row[c] != PixelOfColour(dac, frame[static_cast<std::size_t>(sy * 320 + sx)]);
      }
      // Nothing beyond the picture's width is touched.
      wrong += picture[static_cast<std::size_t>(r * pitch + size.w * 4)] != 0xEE;
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(FrameScaler, ConvertsOnlyTheBandOfChangedRowsUntilTheColoursChange) {
  std::vector<std::uint8_t> frame(FRAME_BYTES, 3);
  std::vector<std::uint8_t> dac = DistinctColours();
  FrameScaler scaler;
  scaler.SetLayout(640, 480, Packed);
  std::vector<std::uint8_t> picture(640 * 4 * 480);
  int y0 = 0, y1 = 0;
  ASSERT_TRUE(scaler.RowsToConvert(frame.data(), dac.data(), y0, y1));
  scaler.Convert(frame.data(), y0, y1, picture.data(), 640 * 4);

  EXPECT_FALSE(scaler.Changed(frame.data(), dac.data()));
  EXPECT_FALSE(scaler.RowsToConvert(frame.data(), dac.data(), y0, y1));

  frame[50 * 320 + 10] = 9;
  frame[120 * 320 + 319] = 9;
  EXPECT_TRUE(scaler.Changed(frame.data(), dac.data()));
  ASSERT_TRUE(scaler.RowsToConvert(frame.data(), dac.data(), y0, y1));
  // The band runs from the first changed row to one past the last, and takes in the unchanged rows
  // between.
  EXPECT_EQ(y0, 50);
  EXPECT_EQ(y1, 121);
  scaler.Convert(frame.data(), y0, y1, picture.data(), 640 * 4);
  // Source row 120 starts at picture row 288 of 480, and column 639 shows source column 319, the
  // pixel changed above.
  EXPECT_EQ(
      reinterpret_cast<const std::uint32_t*>(picture.data())[scaler.FirstRow(120) * 640 + 639],
      PixelOfColour(dac, 9));

  dac[3 * 3] = 40;  // colour 3 of every other row
  ASSERT_TRUE(scaler.RowsToConvert(frame.data(), dac.data(), y0, y1));
  EXPECT_EQ(y0, 0);
  EXPECT_EQ(y1, SCREEN_HEIGHT);

  // A new layout (a resized window) converts everything again.
  scaler.Convert(frame.data(), y0, y1, picture.data(), 640 * 4);
  scaler.SetLayout(320, 240, Packed);
  // Frame and registers are as last converted, so only the layout can make this true.
  EXPECT_TRUE(scaler.Changed(frame.data(), dac.data()));
}

}  // namespace
}  // namespace milim::platform
