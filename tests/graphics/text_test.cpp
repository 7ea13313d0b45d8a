// Text output: cells, justification, direction, sizes and write modes.
#include "graphics/screen_fixture.h"
#include "platform/cp862.h"

namespace milim::testing {
namespace {

using TextTest = ScreenTest;

// A glyph is eight bytes, one per row, so code 41h starts at byte 520. The product is computed as
// an int and does not wrap for high codes.
const std::uint8_t* Glyph(const std::array<std::uint8_t, 2048>& font, std::uint8_t code) {
  return font.data() + code * 8;
}

// Columns and rows touched (ink or background): the text's cells.
struct Extent {
  // The limits start inside out, so the first point replaces all four; for an empty set x1 stays
  // below x0.
  int x0 = 1000, y0 = 1000, x1 = -1, y1 = -1;
};
Extent CellsOf(const PointSet& px) {
  Extent e;
  for (const auto& [x, y] : px) {
    e.x0 = std::min(e.x0, x);
    e.x1 = std::max(e.x1, x);
    e.y0 = std::min(e.y0, y);
    e.y1 = std::max(e.y1, y);
  }
  return e;
}

TEST_F(TextTest, LetterPaintsItsWholeCell) {
  SETCOLOR(14);
  // With a nonzero background the clear bits show up in Changed() as well, so it counts the whole
  // cell: 30 ink and 34 background pixels make 64.
  SETBKCOLOR(3);
  OUTTEXTXY(0, 0, "A");
  int ink = 0;
  int background = 0;
  for (int r = 0; r < 8; ++r) {
    for (int b = 0; b < 8; ++b) {
      const bool set = (Glyph(DEFAULTFONT, 'A')[r] >> b) & 1;
      EXPECT_EQ(At(b, r), set ? 14 : 3) << b << "," << r;
      (set ? ink : background)++;
    }
  }
  EXPECT_EQ(ink, 30);
  EXPECT_EQ(background, 34);
  EXPECT_EQ(Changed().size(), 64u);
}

TEST_F(TextTest, JustificationPlacesTheCells) {
  struct Case {
    std::uint16_t horiz, vert, size;
    std::int16_t x, y;
    const char* text;
    int x0, x1, y0, y1;
  };
  // The expected edges follow from cells of 8 * size pixels. Five letters at size 2 are 80 wide,
  // so right-justified at 300 they cover 220 to 299. Three letters centred at 100 move left by
  // half of 24, to 88. Vertically, BOTTOMTEXT moves up 8 and CENTERTEXT 4.
  for (const Case& c : {
           Case{LEFTTEXT, TOPTEXT, 1, 10, 20, "ab", 10, 25, 20, 27},
           Case{RIGHTTEXT, TOPTEXT, 1, 300, 20, "abcde", 260, 299, 20, 27},
           Case{RIGHTTEXT, TOPTEXT, 2, 300, 20, "abcde", 220, 299, 20, 35},
           Case{CENTERTEXT, TOPTEXT, 1, 100, 20, "abc", 88, 111, 20, 27},
           Case{LEFTTEXT, BOTTOMTEXT, 1, 10, 100, "a", 10, 17, 92, 99},
           Case{LEFTTEXT, CENTERTEXT, 1, 10, 100, "a", 10, 17, 96, 103},
           Case{7, 7, 1, 10, 100, "a", 10, 17, 100, 107},  // unknown values: no adjustment
       }) {
    platform::ResetProgramState();
    // Background 1 makes the full cells visible; with 0 the extent would shrink to the ink of the
    // letters.
    SETBKCOLOR(1);
    SETTEXTSTYLE(DEFAULT_FONT, HORIZ_DIR, c.size);
    SETTEXTJUSTIFY(c.horiz, c.vert);
    OUTTEXTXY(c.x, c.y, c.text);
    const Extent e = CellsOf(Changed());
    EXPECT_EQ(e.x0, c.x0) << c.text << " " << c.horiz << "/" << c.vert;
    EXPECT_EQ(e.x1, c.x1) << c.text << " " << c.horiz << "/" << c.vert;
    EXPECT_EQ(e.y0, c.y0) << c.text << " " << c.horiz << "/" << c.vert;
    EXPECT_EQ(e.y1, c.y1) << c.text << " " << c.horiz << "/" << c.vert;
  }
}

TEST_F(TextTest, SizeTwoMakesEachBitATwoByTwoBlock) {
  SETTEXTSTYLE(DEFAULT_FONT, HORIZ_DIR, 2);
  SETCOLOR(9);
  OUTTEXTXY(0, 0, "1");
  for (int r = 0; r < 8; ++r)
    for (int b = 0; b < 8; ++b) {
      const std::uint8_t expected = (Glyph(DEFAULTFONT, '1')[r] >> b) & 1 ? 9 : 0;
      // d counts through the four pixels of one block: d % 2 is the column within it and d / 2 the
      // row.
      for (int d = 0; d < 4; ++d) EXPECT_EQ(At(2 * b + d % 2, 2 * r + d / 2), expected);
    }
}

TEST_F(TextTest, HighBytesDependOnTheFontLowBytesDoNot) {
  const auto cell = [](std::uint16_t font, std::uint8_t code) {
    // The reset gives both fonts the same colours and an empty screen, so two returned cells can
    // differ only through their glyphs.
    platform::ResetProgramState();
    SETTEXTSTYLE(font, HORIZ_DIR, 1);
    ANYSTR s;
    s += static_cast<char>(code);
    OUTTEXTXY(0, 0, s);
    std::array<std::uint8_t, 64> out{};
    for (int i = 0; i < 64; ++i)
      out[static_cast<std::size_t>(i)] = platform::FrameBuffer()[(i / 8) * 320 + i % 8];
    return out;
  };
  EXPECT_NE(cell(HEBREW_FONT, 0x80), cell(DEFAULT_FONT, 0x80));  // alef / C cedilla
  for (const std::uint8_t code : {0x41, 0x31, 0x7A, 0x2C})
    EXPECT_EQ(cell(HEBREW_FONT, code), cell(DEFAULT_FONT, code)) << int(code);
}

TEST_F(TextTest, HebrewIsDrawnInStoredOrderLeftToRight) {
  SETTEXTSTYLE(HEBREW_FONT, HORIZ_DIR, 1);
  SETTEXTJUSTIFY(RIGHTTEXT, TOPTEXT);
  SETCOLOR(15);
  // Four letters take 32 pixels, so right-justified at 40 they start at column 8. The first byte
  // stored is the leftmost cell: OUTTEXTXY does not reorder Hebrew, so the caller must pass it in
  // display order.
  OUTTEXTXY(40, 0, ANYSTR("רבסה"_cp862.view()));
  const std::uint8_t order[] = {0x98, 0x81, 0x91, 0x84};  // resh, bet, samekh, he
  for (int i = 0; i < 4; ++i)
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b)
        EXPECT_EQ(At(8 + 8 * i + b, r), (Glyph(HEBREWFONT, order[i])[r] >> b) & 1 ? 15 : 0)
            << "cell " << i;
}

TEST_F(TextTest, VerticalTextIsTurnedAndStacksUpwards) {
  SETTEXTSTYLE(DEFAULT_FONT, VERT_DIR, 1);
  SETCOLOR(15);
  SETBKCOLOR(1);
  OUTTEXTXY(50, 100, "AB");
  const Extent e = CellsOf(Changed());
  EXPECT_EQ(e.x0, 50);
  EXPECT_EQ(e.x1, 57);
  // Two cells are 16 rows, and the lowest is y itself: the text covers rows 85 to 100, not 84 to
  // 99.
  EXPECT_EQ(e.y0, 100 - 15);
  EXPECT_EQ(e.y1, 100);
  // Byte r goes to column 50 + r, bit b to row 100 - b: 'A' in the lower cell, 'B' above it.
  for (const auto& [code, bottom] : {std::pair{'A', 100}, std::pair{'B', 92}})
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b)
        EXPECT_EQ(At(50 + r, bottom - b), (Glyph(DEFAULTFONT, code)[r] >> b) & 1 ? 15 : 1);
}

TEST_F(TextTest, VerticalTextStillJustifiesHorizontallyByItsLength) {
  SETTEXTSTYLE(DEFAULT_FONT, VERT_DIR, 1);
  SETTEXTJUSTIFY(RIGHTTEXT, TOPTEXT);
  SETBKCOLOR(1);
  OUTTEXTXY(100, 100, "abc");
  // The shift is still length times 8, here 24, although the upright column is just 8 wide, so the
  // text ends well to the left of x.
  EXPECT_EQ(CellsOf(Changed()).x0, 100 - 24);
}

TEST_F(TextTest, GamePutWithBackgroundZeroDrawsOnlyTheInk) {
  Fill(5);
  SETWRITEMODE(GAME_PUT);
  // Both settings matter: GAME_PUT skips zero bytes, so the clear bits leave the 5 in place only
  // because the background colour is 0.
  SETBKCOLOR(0);
  SETCOLOR(12);
  OUTTEXTXY(0, 0, "A");
  for (int r = 0; r < 8; ++r)
    for (int b = 0; b < 8; ++b) EXPECT_EQ(At(b, r), (Glyph(DEFAULTFONT, 'A')[r] >> b) & 1 ? 12 : 5);
}

TEST_F(TextTest, XorTextTwiceRestoresTheScreen) {
  Fill(5);
  const auto before = Snapshot();
  SETWRITEMODE(XOR_PUT);
  SETBKCOLOR(3);
  OUTTEXTXY(0, 0, "Xy");
  // Without this check a call that drew nothing would also pass the comparison at the end.
  EXPECT_NE(Snapshot(), before);
  EXPECT_EQ(At(0, 7), 5 ^ 3);  // background bits are XORed too
  OUTTEXTXY(0, 0, "Xy");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(TextTest, EmptyTextDrawsNothingAndCellsAreClipped) {
  OUTTEXTXY(0, 0, "");
  EXPECT_TRUE(Changed().empty());
  SETBKCOLOR(1);
  // Just a 4 by 4 corner of the cell is on the screen, 16 pixels. Text is cut at the right edge,
  // where PUTIMAGE leaves the whole block out.
  OUTTEXTXY(316, 196, "A");
  EXPECT_EQ(Changed().size(), 16u);
}

}  // namespace
}  // namespace milim::testing
