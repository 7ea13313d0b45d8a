// Mode switching, colour registers, the setters and their initial state, and clearing.
#include <cstring>

#include "graphics/screen_fixture.h"
#include "platform/machine.h"

namespace milim::testing {
namespace {

using StateTest = ScreenTest;

TEST_F(StateTest, DrawsWithTheInitialStateBeforeAnySetter) {
  // No setter may run before these checks, because they pin the values that the reset leaves
  // behind.
  LINE(0, 0, 3, 0);  // solid, colour 255
  BAR(0, 2, 3, 2);   // solid, colour 80
  EXPECT_EQ(At(0, 0), 255);
  EXPECT_EQ(At(3, 0), 255);
  EXPECT_EQ(At(0, 2), 80);
  EXPECT_EQ(At(3, 2), 80);
  EXPECT_EQ(GETWRITEMODE(), NORMAL_PUT);
  EXPECT_EQ(GRAPH256.FONT_PTR, DEFAULTFONT.data());
  EXPECT_EQ(GRAPH256.FONT_TABLE[1], HEBREWFONT.data());
  EXPECT_EQ(GRAPH256.FONT_TABLE[2], nullptr);
  // Default font, size 1, left and top: an 'A' at (8, 8) has its first cell row at y = 8.
  OUTTEXTXY(8, 8, "A");
  // Bit b of a glyph row is drawn at column b of the cell, the lowest bit leftmost.
  EXPECT_EQ(At(8 + 2, 8), 255);  // row 0 of 'A' is 1Ch: columns 2..4
  EXPECT_EQ(At(8, 8), 0);        // clear bits in BKCOLOR 0
}

TEST_F(StateTest, FillStylesFromTwelveOnKeepThePatternAndOnlySetTheColour) {
  // A known pattern has to be chosen first, so that the loop can show it surviving styles 12 and
  // 20 while the colour changes to 9.
  SETFILLSTYLE(HATCHFILL, 7);
  for (const std::uint16_t style : {12, 20}) {
    SETFILLSTYLE(style, 9);
    EXPECT_EQ(GRAPH256.CURRENT_FILL_PATTERN, FILL_PATTERN_TABLE[HATCHFILL]);
    EXPECT_EQ(GRAPH256.FILL_COLOR, 9);
  }
  SETFILLSTYLE(LINEFILL, 0x1234);  // colour is the low byte
  EXPECT_EQ(GRAPH256.CURRENT_FILL_PATTERN, FILL_PATTERN_TABLE[LINEFILL]);
  EXPECT_EQ(GRAPH256.FILL_COLOR, 0x34);
}

TEST_F(StateTest, LineStyleChoosesPatternAndRestartsTheCounter) {
  struct Case {
    std::uint16_t style, pattern, expected;
  };
  // The caller's pattern counts for USERBITLN and for the unknown style 7; the other named styles
  // ignore it, so SOLIDLN gives FFFFh even when 1234h is passed.
  for (const Case& c :
       {Case{SOLIDLN, 0x1234, 0xFFFF}, Case{DOTTEDLN, 0x1234, 0xCCCC}, Case{CENTERLN, 0, 0xFC78},
        Case{DASHEDLN, 0, 0xF8F8}, Case{USERBITLN, 0x1234, 0x1234}, Case{7, 0xA5A5, 0xA5A5}}) {
    // A nonzero counter makes the restart visible: after each call the next line begins at bit 0
    // of the new pattern.
    GRAPH256.CURRENT_LINE_COUNTER = 5;
    SETLINESTYLE(c.style, c.pattern, NORMWIDTH);
    EXPECT_EQ(GRAPH256.CURRENT_LINE_PATTERN, c.expected) << "style " << c.style;
    EXPECT_EQ(GRAPH256.CURRENT_LINE_COUNTER, 0);
  }
}

TEST_F(StateTest, ThickLinesAreOnePixelWide) {
  // THICKWIDTH is accepted but does not widen the line: columns 10 to 20 give 11 pixels, not a
  // multiple of that.
  SETLINESTYLE(SOLIDLN, 0, THICKWIDTH);
  LINE(10, 10, 20, 10);
  EXPECT_EQ(Changed().size(), 11u);
}

TEST_F(StateTest, WriteModeIsStoredUncheckedAndTextStyleSelectsFromTheTable) {
  // 9 is none of the put modes, yet it is kept and returned as given, so the setter is no place to
  // rely on for range checks.
  SETWRITEMODE(9);
  EXPECT_EQ(GETWRITEMODE(), 9);
  SETTEXTSTYLE(HEBREW_FONT, VERT_DIR, 3);
  EXPECT_EQ(GRAPH256.FONT_PTR, HEBREWFONT.data());
  EXPECT_EQ(GRAPH256.FONT_DIR, VERT_DIR);
  EXPECT_EQ(GRAPH256.FONT_SIZE, 3);
  SETTEXTJUSTIFY(RIGHTTEXT, BOTTOMTEXT);
  EXPECT_EQ(GRAPH256.FONT_JUST_H, RIGHTTEXT);
  EXPECT_EQ(GRAPH256.FONT_JUST_V, BOTTOMTEXT);
}

TEST_F(StateTest, AnEmptyFontEntryDrawsNoTextUntilARealFontIsChosen) {
  // Each of these numbers, even 999, leaves FONT_PTR null, and OUTTEXTXY then draws nothing. The
  // same text in the default font does draw, so the empty screen is due to the font.
  for (const std::uint16_t font : {5, 10, 999}) {
    SETTEXTSTYLE(font, HORIZ_DIR, 1);
    EXPECT_EQ(GRAPH256.FONT_PTR, nullptr);
    OUTTEXTXY(0, 0, "ABC");
    EXPECT_TRUE(Changed().empty()) << "font " << font;
  }
  SETTEXTSTYLE(DEFAULT_FONT, HORIZ_DIR, 1);
  OUTTEXTXY(0, 0, "ABC");
  EXPECT_FALSE(Changed().empty());
}

TEST_F(StateTest, ClearingFillsWithTheBackgroundColourWhateverTheWriteMode) {
  Fill(3);
  SETBKCOLOR(1);
  // If clearing obeyed the write mode, background 1 over 3 would give 3 ^ 1 = 2 and the check
  // against 1 would fail.
  SETWRITEMODE(XOR_PUT);
  CLEARVIEWPORT();
  EXPECT_TRUE(Changed(1).empty());  // all 320 columns and 200 rows, the last ones included
  SETBKCOLOR(7);
  CLEARSCREEN();
  EXPECT_TRUE(Changed(7).empty());
}

TEST_F(StateTest, ClearViewportKeepsToTheViewport) {
  GRAPH256.VIEW_X0 = 10;
  GRAPH256.VIEW_Y0 = 20;
  GRAPH256.VIEW_X1 = 19;
  GRAPH256.VIEW_Y1 = 24;
  SETBKCOLOR(4);
  CLEARVIEWPORT();
  const PointSet changed = Changed();
  // The viewport's edges are inclusive: columns 10 to 19 and rows 20 to 24 make 10 * 5 = 50
  // pixels.
  EXPECT_EQ(changed.size(), 50u);
  // Points are ordered by x and then y, so the first in the set is the top left corner and the
  // last the bottom right one.
  EXPECT_EQ(*changed.begin(), Point(10, 20));
  EXPECT_EQ(*changed.rbegin(), Point(19, 24));
}

TEST_F(StateTest, PaletteAndPixelsAreIndependent) {
  Fill(42);
  WHOLE_PALETTE pal{};
  // The first two components together differ for every entry, so an entry written to the wrong
  // register shows. Both stay within 0 to 63, the range of a 6-bit VGA colour register.
  for (int i = 0; i < 256; ++i)
    pal[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i % 64),
                                        static_cast<std::uint8_t>(i / 4), 7};
  SET256PALETTE(pal);
  // 768 is 256 entries of three bytes, compared as one block, so the palette must be laid out
  // exactly like the registers.
  EXPECT_EQ(std::memcmp(platform::DacRegisters(), pal.data(), 768), 0);
  EXPECT_TRUE(Changed(42).empty());
  CLEARSCREEN();
  EXPECT_EQ(std::memcmp(platform::DacRegisters(), pal.data(), 768), 0);
}

TEST_F(StateTest, InitGraphEntersMode13AndRestoreReturnsToTheStartMode) {
  // The start mode must be set before INITGRAPH, after which it is found in WAS_MODE, the mode to
  // go back to.
  platform::machine().video.start_mode = 0x07;
  INITGRAPH();
  EXPECT_EQ(platform::BiosVideoMode(), platform::MODE_GRAPHICS_13H);
  EXPECT_EQ(GRAPH256.WAS_MODE, 0x07);
  SET256PALETTE(WHOLE_PALETTE{});
  // Loading is switched off here so that the last check shows RESTORECRTMODE switching it on
  // again.
  platform::BiosSetDefaultPaletteLoading(false);
  RESTORECRTMODE();
  EXPECT_EQ(platform::BiosVideoMode(), 0x07);
  EXPECT_TRUE(platform::machine().video.default_palette_loading);
}

TEST_F(StateTest, InitGraphWithoutVgaReportsAndLeavesTheModeAlone) {
  platform::machine().video.vga_present = false;
  EXPECT_EQ(GRAPHSYSTEM(), 2);
  INITGRAPH();
  // The failure is reported through GRAPHRESULT, so a caller has to look there before drawing; the
  // machine is still in text mode.
  EXPECT_EQ(GRAPH256.GRAPHRESULT, -110);
  EXPECT_EQ(platform::BiosVideoMode(), platform::MODE_TEXT_CO80);
}

}  // namespace
}  // namespace milim::testing
