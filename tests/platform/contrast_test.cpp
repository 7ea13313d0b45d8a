// The high-contrast palette over colours of every kind, and the view that shows it.
#include "platform/contrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/platform.h"
#include "support/colour.h"

namespace milim::platform {
namespace {

using testing::ColourDifference;
using testing::ContrastRatio;
using testing::LabOf;
using testing::RegisterColour;

// Colours over the whole range of the registers, every third level.
std::vector<std::uint8_t> ColourGrid() {
  std::vector<std::uint8_t> grid;
  for (int r = 0; r < 64; r += 3)
    for (int g = 0; g < 64; g += 3)
      for (int b = 0; b < 64; b += 3)
        grid.insert(grid.end(), {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
  while (grid.size() % 768 != 0) grid.push_back(0);
  return grid;
}

// What the view promises of every colour, whatever the palette: dark colours stay, lighter ones
// reach 4.5:1 against the lightest of the dark ones, lightness keeps its order and hue its
// angle.
TEST(HighContrastPalette, DarkColoursStayAndEveryLighterOneStandsOutFromThemInItsOwnHue) {
  const auto grid = ColourGrid();
  const testing::Rgb lightest_dark = {30, 30, 30};  // grey of L* 11.6
  ASSERT_LT(LabOf(lightest_dark).L, 12);
  struct Shown {
    double before, after;
  };
  std::vector<Shown> lightness;
  for (std::size_t block = 0; block < grid.size(); block += 768) {
    const Palette shown = HighContrastPalette(grid.data() + block);
    for (std::size_t i = 0; i < 768; i += 3) {
      const auto in = RegisterColour(grid.data() + block + i);
      const auto out = RegisterColour(shown.data() + i);
      const auto a = LabOf(in), b = LabOf(out);
      SCOPED_TRACE(::testing::Message() << int(in[0]) << "," << int(in[1]) << "," << int(in[2]));
      if (a.L <= 11.5) {
        EXPECT_EQ(in, out);
      } else if (a.L >= 25) {
        EXPECT_GE(ContrastRatio(out, lightest_dark), 4.5);
        EXPECT_GE(ContrastRatio(out, {0, 0, 0}), 4.5);
      }
      // The hue of a coloured colour turns by a few degrees at most (the registers' steps).
      if (std::hypot(a.a, a.b) > 15 && std::hypot(b.a, b.b) > 15) {
        double turn =
            std::abs(std::atan2(a.b, a.a) - std::atan2(b.b, b.a)) * 180 / std::numbers::pi;
        if (turn > 180) turn = 360 - turn;
        EXPECT_LT(turn, 8);
      }
      lightness.push_back({a.L, b.L});
    }
  }
  // A lighter colour stays lighter (up to the registers' steps).
  std::sort(lightness.begin(), lightness.end(),
            [](const Shown& x, const Shown& y) { return x.before < y.before; });
  for (std::size_t i = 1; i < lightness.size(); ++i)
    EXPECT_GE(lightness[i].after, lightness[i - 1].after - 2.5) << "L* " << lightness[i].before;
}

TEST(HighContrastPalette, TheViewChangesOnlyTheColoursShown) {
  ResetProgramState();
  Palette grey{};
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<std::uint8_t>(i / 12);
  BiosSetDacBlock(0, 256, grey.data());
  EXPECT_EQ(ShownColours(), DacRegisters());
  SetHighContrast(true);
  const Palette expected = HighContrastPalette(grey.data());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), ShownColours()));
  EXPECT_TRUE(std::equal(grey.begin(), grey.end(), DacRegisters())) << "the registers stay";
  // A register set afterwards shows brightened as well.
  const std::uint8_t red[3] = {40, 0, 0};
  BiosSetDacBlock(7, 1, red);
  EXPECT_EQ(HighContrastPalette(DacRegisters())[21], ShownColours()[21]);
  EXPECT_NE(ShownColours()[21], 40);
  SetHighContrast(false);
  EXPECT_EQ(ShownColours(), DacRegisters());
  ResetProgramState();
  EXPECT_FALSE(HighContrast());
}

}  // namespace
}  // namespace milim::platform
