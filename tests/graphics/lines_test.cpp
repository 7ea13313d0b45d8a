// Pixels, write modes, patterned lines, rectangles and polygons.
#include <vector>

#include "graphics/screen_fixture.h"

namespace milim::testing {
namespace {

using LinesTest = ScreenTest;

// Line pixels in the order they are put: a pattern with one set bit per call shows the order.
std::vector<Point> LineOrder(std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1) {
  std::vector<Point> order;
  // A line has one pixel per step of its longer axis, plus the first: (0, 0) to (4, 2) has 5.
  const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
  for (int k = 0; k < n; ++k) {
    // Each pass needs an empty screen and a fresh line state, or pixels found in earlier passes
    // would be collected again.
    platform::ResetProgramState();
    SETCOLOR(9);
    SETBKCOLOR(0);
    // Pixel k takes colour 9 and the others take background 0, so the scan finds just that one.
    // The pattern has 16 bits: from k = 16 on the cast leaves 0 and no pixel would be found, so
    // keep test lines to 16 pixels.
    SETLINESTYLE(USERBITLN, static_cast<std::uint16_t>(1u << k), NORMWIDTH);
    LINE(x0, y0, x1, y1);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (platform::FrameBuffer()[y * 320 + x] == 9) order.push_back({x, y});
  }
  return order;
}

TEST_F(LinesTest, PutPixelCombinesUnderEveryWriteMode) {
  struct Case {
    int mode;
    std::uint8_t screen, colour, expected;
  };
  for (const Case& c : {Case{NORMAL_PUT, 0xF0, 0x3C, 0x3C}, Case{XOR_PUT, 0xF0, 0x3C, 0xCC},
                        Case{OR_PUT, 0xF0, 0x3C, 0xFC}, Case{AND_PUT, 0xF0, 0x3C, 0x30},
                        Case{NOT_PUT, 0xF0, 0x0F, 0xF0}, Case{GAME_PUT, 0xF0, 0x3C, 0x3C},
                        Case{GAME_PUT, 0xF0, 0x00, 0xF0}}) {
    // The pixel is set again in every pass, since the pass before left its own result there.
    Frame()[5 * 320 + 7] = c.screen;
    SETWRITEMODE(static_cast<std::uint16_t>(c.mode));
    PUTPIXEL(7, 5, c.colour);
    EXPECT_EQ(At(7, 5), c.expected) << "mode " << c.mode;
  }
}

TEST_F(LinesTest, PixelsOutsideTheClipRectangleAreSkipped) {
  PUTPIXEL(-1, 0, 5);
  PUTPIXEL(320, 0, 5);
  PUTPIXEL(0, 200, 5);
  PUTPIXEL(0, -1, 5);
  EXPECT_TRUE(Changed().empty());
  // Narrowing the clip rectangle by its left edge must stop both the plain and the fill pixel at
  // column 9, while the far corner, 319,199, is still inside.
  GRAPH256.CHECK_X0 = 10;
  PUTPIXEL(9, 0, 5);
  PUTFILLPIXEL(9, 0);
  EXPECT_TRUE(Changed().empty());
  PUTPIXEL(319, 199, 5);
  EXPECT_EQ(At(319, 199), 5);
}

TEST_F(LinesTest, GetPixelReadsTheScreenAndAnswersZeroOutsideIt) {
  // A nonzero screen tells the answer for an outside point from a stray read: without a range
  // check (320, 0) would address the byte of (0, 1) and give 6.
  Fill(6);
  EXPECT_EQ(GETPIXEL(0, 0), 6);
  EXPECT_EQ(GETPIXEL(319, 199), 6);
  for (const Point& p : {Point{-1, 0}, Point{320, 0}, Point{0, 200}, Point{0, -1}})
    EXPECT_EQ(GETPIXEL(static_cast<std::int16_t>(p.first), static_cast<std::int16_t>(p.second)), 0);
}

TEST_F(LinesTest, LineWalksFromItsFirstEnd) {
  // Where the exact line falls halfway between two rows, the pixel goes to the row further along
  // the direction of travel: at x = 1 the height is 0.5, giving row 1 on the way out and row 0 on
  // the way back. Swapping the ends therefore draws different pixels, so a line undone by XOR must
  // be drawn from the same end.
  EXPECT_EQ(LineOrder(0, 0, 4, 2), (std::vector<Point>{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
  EXPECT_EQ(LineOrder(4, 2, 0, 0), (std::vector<Point>{{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}));
  EXPECT_EQ(LineOrder(3, 0, 3, 3), (std::vector<Point>{{3, 0}, {3, 1}, {3, 2}, {3, 3}}));
  EXPECT_EQ(LineOrder(2, 5, 0, 5), (std::vector<Point>{{2, 5}, {1, 5}, {0, 5}}));
}

TEST_F(LinesTest, LinesOfEveryDirectionEndAtTheirEndPoint) {
  // Every slope in a 9x9 neighbourhood: both ends drawn, one pixel per step of the longer axis.
  for (int dx = -4; dx <= 4; ++dx) {
    for (int dy = -4; dy <= 4; ++dy) {
      platform::ResetProgramState();
      LINE(50, 50, static_cast<std::int16_t>(50 + dx), static_cast<std::int16_t>(50 + dy));
      const PointSet px = Changed();
      // The counter starts at 0 after the reset and goes up once for each pixel put. Comparing it
      // with the number of changed pixels shows that none was put twice; dx = dy = 0 gives 1.
      EXPECT_EQ(GRAPH256.CURRENT_LINE_COUNTER, std::max(std::abs(dx), std::abs(dy)) + 1);
      EXPECT_EQ(px.size(), static_cast<std::size_t>(GRAPH256.CURRENT_LINE_COUNTER));
      EXPECT_TRUE(px.count({50, 50}) && px.count({50 + dx, 50 + dy})) << dx << "," << dy;
    }
  }
}

TEST_F(LinesTest, OnePixelLineAdvancesTheCounterOnce) {
  LINE(5, 5, 5, 5);
  EXPECT_EQ(Changed(), (PointSet{{5, 5}}));
  EXPECT_EQ(GRAPH256.CURRENT_LINE_COUNTER, 1);
}

TEST_F(LinesTest, ClippedLinePixelsStillAdvanceThePattern) {
  // Columns -5 to 4 are 10 steps, of which 5 are on the screen. The counter still reaches 10, so
  // clipping does not shift the pattern on the visible part.
  LINE(-5, 0, 4, 0);
  EXPECT_EQ(Changed().size(), 5u);
  EXPECT_EQ(GRAPH256.CURRENT_LINE_COUNTER, 10);
}

TEST_F(LinesTest, DottedHorizontalLineStartsItsPatternAtTheRightEnd) {
  SETCOLOR(15);
  SETBKCOLOR(1);
  SETLINESTYLE(DOTTEDLN, 0, NORMWIDTH);
  // The last argument is an offset, not a count: 7 covers columns 0 to 7. Column 7 is put first
  // and takes bit 0 of CCCCh, which is clear, so it gets background 1; columns 5 and 4 take bits 2
  // and 3, which are set, and get 15.
  HORIZ_LINE(0, 0, 7);
  const std::uint8_t expected[8] = {15, 15, 1, 1, 15, 15, 1, 1};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(At(x, 0), expected[x]) << "x " << x;
  // The pattern runs on into the next line: counter 8 is bit 8 of CCCCh, clear.
  PUTLINEPIXEL(20, 0);
  EXPECT_EQ(At(20, 0), 1);
}

TEST_F(LinesTest, VerticalLineIsDrawnFromTheBottomUp) {
  SETCOLOR(15);
  SETBKCOLOR(1);
  // Just the first pixel put takes the colour, so finding 15 in row 3 shows that drawing starts at
  // the bottom.
  SETLINESTYLE(USERBITLN, 0x0001, NORMWIDTH);
  VERT_LINE(0, 0, 3);
  EXPECT_EQ(At(0, 3), 15);
  EXPECT_EQ(At(0, 0), 1);
}

TEST_F(LinesTest, NegativeLengthsCountFromTheOtherEnd) {
  // An offset of -3 reaches back from column 10 to column 7, which makes four pixels, both ends
  // included.
  HORIZ_LINE(10, 0, -3);
  EXPECT_EQ(Changed(), (PointSet{{7, 0}, {8, 0}, {9, 0}, {10, 0}}));
  Fill(0);
  VERT_LINE(0, 10, -3);
  EXPECT_EQ(Changed(), (PointSet{{0, 7}, {0, 8}, {0, 9}, {0, 10}}));
}

PointSet RectanglePixels(std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1) {
  // The reset gives every call the same solid line on an empty screen, so the returned sets can be
  // compared with each other.
  platform::ResetProgramState();
  RECTANGLE(x0, y0, x1, y1);
  PointSet out;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (platform::FrameBuffer()[y * 320 + x] != 0) out.insert({x, y});
  return out;
}

TEST_F(LinesTest, RectangleCornersInAnyOrderDrawTheSameOutline) {
  const PointSet outline = RectanglePixels(10, 10, 30, 20);
  // The outline is 21 columns by 11 rows: two full rows of 21, and two sides of 9 that leave the
  // corners to the rows.
  EXPECT_EQ(outline.size(), 2u * 21 + 2u * 9);
  EXPECT_EQ(RectanglePixels(10, 20, 30, 10), outline);
  EXPECT_EQ(RectanglePixels(30, 10, 10, 20), outline);
}

TEST_F(LinesTest, RectanglePutsEachPixelOnceInEdgeOrder) {
  // Under XOR a pixel put twice would vanish; the counter counts every pixel put.
  SETWRITEMODE(XOR_PUT);
  RECTANGLE(10, 10, 13, 13);
  EXPECT_EQ(Changed().size(), 12u);
  EXPECT_EQ(GRAPH256.CURRENT_LINE_COUNTER, 12);
  // Order: top right to left, right edge bottom up, left edge bottom up, bottom right to left.
  platform::ResetProgramState();
  SETCOLOR(9);
  // The top row uses counters 0 to 3, so bit 4 is the first pixel of the right edge, at row 12.
  // The right edge ends with counter 5 at row 11, and bit 6 begins the left edge.
  SETLINESTYLE(USERBITLN, 1u << 4, NORMWIDTH);  // fifth pixel: right edge, lower inner row
  RECTANGLE(10, 10, 13, 13);
  EXPECT_EQ(Changed(), (PointSet{{13, 12}}));
  // Setting the style also restarts the counter; otherwise the second rectangle would begin at 12
  // and bit 6 would mark another pixel.
  SETLINESTYLE(USERBITLN, 1u << 6, NORMWIDTH);  // seventh pixel: left edge, lower inner row
  Fill(0);
  RECTANGLE(10, 10, 13, 13);
  EXPECT_EQ(Changed(), (PointSet{{10, 12}}));
}

TEST_F(LinesTest, FlatRectangles) {
  EXPECT_EQ(RectanglePixels(10, 5, 14, 5).size(), 5u);   // one row: a single line
  EXPECT_EQ(RectanglePixels(10, 5, 14, 6).size(), 10u);  // two rows: no vertical edges
  EXPECT_EQ(RectanglePixels(10, 5, 10, 9).size(), 5u);   // one column
}

TEST_F(LinesTest, DrawPolyClosesThePolygonAndKeepsTheCurrentPosition) {
  GRAPH256.CURP = {100, 100};
  const LOCATION triangle[] = {{10, 10}, {20, 10}, {10, 20}};
  DRAWPOLY(3, triangle);
  const PointSet px = Changed();
  // One pixel is checked on each side. (10, 15) lies on the side from the third point back to the
  // first, which the caller does not list.
  EXPECT_TRUE(px.count({15, 10}) && px.count({15, 15}) && px.count({10, 15}));
  EXPECT_EQ(GRAPH256.CURP.X, 100);
  EXPECT_EQ(GRAPH256.CURP.Y, 100);
  Fill(0);
  DRAWPOLY(1, triangle);
  EXPECT_TRUE(Changed().empty());
}

TEST_F(LinesTest, LineToMovesTheCurrentPosition) {
  // The first line starts from the initial current position, 0,0, and the second from where the
  // first ended. DRAWPOLY, in contrast, leaves that position alone.
  LINETO(3, 0);
  LINETO(3, 2);
  EXPECT_EQ(Changed(), (PointSet{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}}));
  EXPECT_EQ(GRAPH256.CURP.X, 3);
  EXPECT_EQ(GRAPH256.CURP.Y, 2);
}

TEST_F(LinesTest, ViewportOriginMovesPixelOperationsButNotGetPixel) {
  GRAPH256.VIEW_X0 = 10;
  GRAPH256.VIEW_Y0 = 5;
  // The viewport origin is added to the pixel's coordinates: (1, 1) lands at (11, 6). GETPIXEL
  // takes screen coordinates, so callers must add the origin themselves to read the pixel back.
  PUTPIXEL(1, 1, 7);
  EXPECT_EQ(At(11, 6), 7);
  EXPECT_EQ(GETPIXEL(11, 6), 7);
  EXPECT_EQ(GETPIXEL(1, 1), 0);
}

TEST_F(LinesTest, FillPixelPatternIsAnchoredToTheScreen) {
  SETFILLSTYLE(LTSLASHFILL, 12);  // row r has bit 7 - r set
  SETBKCOLOR(2);
  // Bit b of a pattern row belongs to the columns where x mod 8 = b. Row 0 has just bit 7 set, so
  // column 7 gets the fill colour and column 6 the background colour 2.
  PUTFILLPIXEL(7, 0);
  PUTFILLPIXEL(6, 0);
  PUTFILLPIXEL(14, 9);  // row 9 mod 8 = 1: bit 6, column 14 mod 8 = 6
  EXPECT_EQ(At(7, 0), 12);
  EXPECT_EQ(At(6, 0), 2);
  EXPECT_EQ(At(14, 9), 12);
}

}  // namespace
}  // namespace milim::testing
