// Filled bars and fill rows.
#include "graphics/screen_fixture.h"

namespace milim::testing {
namespace {

using BarsTest = ScreenTest;

// The bar is clipped as one rectangle before it is filled: (-5,-5)-(3,3) keeps columns and rows 0
// to 3, so 16 pixels, and (318,198)-(400,300) keeps 2 by 2. For a solid rectangle the first and
// last points of the ordered set are its top left and bottom right corners.
TEST_F(BarsTest, BarCoversBothCornersAndClipsAsABlock) {
  struct Case {
    std::int16_t x0, y0, x1, y1;
    std::size_t pixels;
    Point first, last;
  };
  for (const Case& c :
       {Case{10, 10, 12, 11, 6, {10, 10}, {12, 11}}, Case{-5, -5, 3, 3, 16, {0, 0}, {3, 3}},
        Case{318, 198, 400, 300, 4, {318, 198}, {319, 199}},
        Case{0, 0, 319, 199, 64000, {0, 0}, {319, 199}}}) {
    Fill(0);
    BAR(c.x0, c.y0, c.x1, c.y1);
    const PointSet px = Changed();
    EXPECT_EQ(px.size(), c.pixels) << c.x0 << "," << c.y0;
    // The size check above has already reported an empty set, and reading its first or last
    // element would be undefined.
    if (px.empty()) continue;
    EXPECT_EQ(*px.begin(), c.first);
    EXPECT_EQ(*px.rbegin(), c.last);
  }
}

// In turn: x reversed, y reversed, starting one column past the right edge, ending one column
// before the left edge. The screen is not cleared in between, so the single check at the end
// covers all four.
TEST_F(BarsTest, BarWithReversedCornersOrOffScreenDrawsNothing) {
  BAR(10, 10, 5, 20);
  BAR(10, 20, 20, 10);
  BAR(320, 0, 330, 10);
  BAR(-10, -10, -1, -1);
  EXPECT_TRUE(Changed().empty());
}

TEST_F(BarsTest, BarTakesThePatternRowBelowTheScreenRow) {
  SETFILLSTYLE(LTSLASHFILL, 12);  // row r: only bit 7 - r set
  SETBKCOLOR(2);
  BAR(0, 0, 7, 7);
  for (int y = 0; y < 8; ++y) {
    // Screen row 0 uses pattern row 1, so its ink is in column 6; row 7 wraps round to pattern row
    // 0 and has its ink in column 7.
    const int ink_column = 7 - ((y + 1) % 8);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(x, y), x == ink_column ? 12 : 2) << x << "," << y;
  }
}

TEST_F(BarsTest, FillRowTakesThePatternRowOfItsScreenRow) {
  SETFILLSTYLE(LTSLASHFILL, 12);
  SETBKCOLOR(2);
  // The third argument is a signed distance from the start column, with both ends drawn. Unlike
  // BAR, the pattern row is not shifted by one here.
  FILL_HORIZ_LINE(7, 3, -7);  // columns 0..7 of row 3: pattern row 3, bit 4
  for (int x = 0; x < 8; ++x) EXPECT_EQ(At(x, 3), x == 4 ? 12 : 2) << x;
  EXPECT_EQ(At(8, 3), 0);
  Fill(0);
  // Columns 315 to 335 are asked for and 315 to 319 remain. Ink 12 and background 2 both differ
  // from the cleared screen, so all five pixels count.
  FILL_HORIZ_LINE(315, 0, 20);  // clipped at column 319
  EXPECT_EQ(Changed().size(), 5u);
}

TEST_F(BarsTest, GamePutHatchLeavesTheClearBitsTransparent) {
  Fill(6);
  SETWRITEMODE(GAME_PUT);
  // GAME_PUT skips colour 0, so a background of 0 is what makes the clear bits transparent.
  SETBKCOLOR(0);
  SETFILLSTYLE(HATCHFILL, 9);
  BAR(3, 0, 20, 9);
  for (int y = 0; y < 10; ++y) {
    // The pattern is tied to the screen, not to the bar: the left edge at column 3 starts with bit
    // 3, not bit 0.
    const std::uint8_t bits = FILL_PATTERN_TABLE[HATCHFILL][(y + 1) % 8];
    for (int x = 3; x <= 20; ++x)
      EXPECT_EQ(At(x, y), (bits >> (x % 8)) & 1 ? 9 : 6) << x << "," << y;
  }
  EXPECT_EQ(At(2, 0), 6);
  EXPECT_EQ(At(21, 0), 6);
}

TEST_F(BarsTest, BarCombinesUnderTheWriteMode) {
  struct Case {
    int mode;
    std::uint8_t expected;
  };
  // With 0xF0 on the screen and 0x3C as ink, the six modes give different results, except that
  // GAME_PUT equals NORMAL_PUT for an ink other than 0. NOT_PUT writes the inverted ink and
  // ignores the screen.
  for (const Case& c : {Case{NORMAL_PUT, 0x3C}, Case{XOR_PUT, 0xCC}, Case{OR_PUT, 0xFC},
                        Case{AND_PUT, 0x30}, Case{NOT_PUT, 0xC3}, Case{GAME_PUT, 0x3C}}) {
    Fill(0xF0);
    SETWRITEMODE(static_cast<std::uint16_t>(c.mode));
    SETFILLSTYLE(SOLIDFILL, 0x3C);
    BAR(0, 0, 9, 1);
    EXPECT_EQ(At(0, 0), c.expected) << "mode " << c.mode;
    EXPECT_EQ(At(9, 1), c.expected) << "mode " << c.mode;
    EXPECT_EQ(At(10, 0), 0xF0);
  }
}

TEST_F(BarsTest, PatternedBarsMatchTheirPatternUnderEveryMode) {
  // Full-width and partial bars, plain and patterned: each pixel from its own pattern bit.
  struct Case {
    std::uint16_t style, mode;
    std::int16_t x0, x1;
  };
  for (const Case& c : {Case{LINEFILL, NORMAL_PUT, 0, 319}, Case{SOLIDFILL, NORMAL_PUT, 0, 319},
                        Case{SLASHFILL, XOR_PUT, 5, 30}, Case{XHATCHFILL, OR_PUT, 0, 319},
                        Case{INTERLEAVEFILL, AND_PUT, 7, 300}, Case{WIDEDOTFILL, NOT_PUT, 1, 17},
                        Case{EMPTYFILL, GAME_PUT, 0, 319}, Case{CLOSEDOTFILL, GAME_PUT, 2, 40}}) {
    // Neighbouring pixels get different values, so a pixel combined with the wrong screen byte
    // shows up. The expected value below is rebuilt from the same formula.
    for (int i = 0; i < platform::FRAME_BYTES; ++i) Frame()[i] = static_cast<std::uint8_t>(i * 13);
    SETWRITEMODE(c.mode);
    SETBKCOLOR(c.mode == GAME_PUT ? 0 : 0x21);
    SETFILLSTYLE(c.style, 0x9C);
    BAR(c.x0, 10, c.x1, 20);
    // Rows 9 and 21 lie just outside the bar and must keep their background.
    for (int y = 9; y <= 21; ++y)
      for (int x = 0; x < 320; ++x) {
        const std::uint8_t p = static_cast<std::uint8_t>((y * 320 + x) * 13);
        std::uint8_t expected = p;
        if (y >= 10 && y <= 20 && x >= c.x0 && x <= c.x1) {
          const bool set = (FILL_PATTERN_TABLE[c.style][(y + 1) % 8] >> (x % 8)) & 1;
          const std::uint8_t col = set ? 0x9C : GRAPH256.BKCOLOR;
          // Indexed by the write mode, so the order of the entries must follow the values of the
          // mode constants.
          const std::uint8_t by_mode[] = {col,
                                          static_cast<std::uint8_t>(p ^ col),
                                          static_cast<std::uint8_t>(p | col),
                                          static_cast<std::uint8_t>(p & col),
                                          static_cast<std::uint8_t>(~col),
                                          col == 0 ? p : col};
          expected = by_mode[c.mode];
        }
        // Stops at the first wrong pixel; a broken pattern could otherwise report up to 4160 of
        // them for one case.
        ASSERT_EQ(At(x, y), expected) << "style " << c.style << " at " << x << "," << y;
      }
  }
}

// The bar's columns 0 to 9 become 100 to 109 on the screen. CHECK_X1 is a screen column and still
// inside the clip area, which leaves 100 to 104.
TEST_F(BarsTest, BarsFollowTheViewportOriginAndClipRectangle) {
  GRAPH256.VIEW_X0 = 100;
  GRAPH256.VIEW_Y0 = 50;
  GRAPH256.CHECK_X1 = 104;
  BAR(0, 0, 9, 0);
  const PointSet px = Changed();
  EXPECT_EQ(px.size(), 5u);
  EXPECT_EQ(*px.begin(), Point(100, 50));
  EXPECT_EQ(*px.rbegin(), Point(104, 50));
}

}  // namespace
}  // namespace milim::testing
