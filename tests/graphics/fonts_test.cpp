// The two glyph tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <set>
#include <vector>

#include "graphics/graph256.h"

namespace milim {
namespace {

using Font = std::array<std::uint8_t, 2048>;
using Rows = std::array<std::uint8_t, 8>;

Rows GlyphOf(const Font& font, int code) {
  Rows r{};
  for (int i = 0; i < 8; ++i)
    r[static_cast<std::size_t>(i)] = font[static_cast<std::size_t>(code * 8 + i)];
  return r;
}

bool IsBlank(const Rows& r) {
  for (auto b : r)
    if (b) return false;
  return true;
}

TEST(FontsTest, GivenGlyphRowsAreExact) {
  struct Case {
    const Font* font;
    int code;
    Rows rows;
  };
  for (const Case& c : {
           Case{&DEFAULTFONT, 0x41, {0x1C, 0x36, 0x63, 0x63, 0x7F, 0x63, 0x63, 0x00}},
           Case{&HEBREWFONT, 0x41, {0x1C, 0x36, 0x63, 0x63, 0x7F, 0x63, 0x63, 0x00}},
           Case{&DEFAULTFONT, 0x31, {0x0C, 0x0E, 0x0C, 0x0C, 0x0C, 0x0C, 0x3F, 0x00}},
           Case{&HEBREWFONT, 0x31, {0x0C, 0x0E, 0x0C, 0x0C, 0x0C, 0x0C, 0x3F, 0x00}},
           Case{&HEBREWFONT, 0x80, {0x63, 0x66, 0x66, 0x6B, 0x33, 0x63, 0x63, 0x00}},
           Case{&HEBREWFONT, 0x81, {0x1F, 0x30, 0x30, 0x30, 0x30, 0x30, 0x7F, 0x00}},
           Case{&HEBREWFONT, 0x9A, {0x3F, 0x66, 0x66, 0x66, 0x66, 0x66, 0x67, 0x00}},
           Case{&DEFAULTFONT, 0x80, {0x3E, 0x63, 0x03, 0x63, 0x3E, 0x30, 0x60, 0x3E}},
       })
    EXPECT_EQ(GlyphOf(*c.font, c.code), c.rows) << std::hex << c.code;
}

TEST(FontsTest, OnlyNulSpaceAndFFAreBlank) {
  for (const Font* font : {&DEFAULTFONT, &HEBREWFONT})
    for (int c = 0; c < 256; ++c)
      EXPECT_EQ(IsBlank(GlyphOf(*font, c)), c == 0x00 || c == 0x20 || c == 0xFF) << std::hex << c;
}

TEST(FontsTest, RowSevenIsInkedOnlyByDescenders) {
  const std::set<int> ascii_descenders = {',', ';', '_', 'Q', 'g', 'j', 'p', 'q', 'y'};
  for (const Font* font : {&DEFAULTFONT, &HEBREWFONT})
    for (int c = 0x20; c < 0x7F; ++c)
      EXPECT_EQ(GlyphOf(*font, c)[7] != 0, ascii_descenders.count(c) == 1) << char(c);
  const std::set<int> hebrew_descenders = {0x8A, 0x8F, 0x93, 0x95, 0x97};  // final kaf .. qof
  for (int c = 0x80; c <= 0x9A; ++c)
    EXPECT_EQ(GlyphOf(HEBREWFONT, c)[7] != 0, hebrew_descenders.count(c) == 1) << std::hex << c;
}

TEST(FontsTest, HebrewFontDiffersOnlyInTheLettersAndTheMovedSigns) {
  const std::vector<int> moved = {0x9C, 0x9D, 0x9E, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5,
                                  0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xB2, 0xE0, 0xE1,
                                  0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA,
                                  0xEB, 0xEE, 0xEF, 0xF2, 0xF3, 0xFC, 0xFD};
  const std::set<int> moved_set(moved.begin(), moved.end());
  for (int c = 0; c < 256; ++c) {
    const Rows d = GlyphOf(DEFAULTFONT, c);
    const Rows h = GlyphOf(HEBREWFONT, c);
    if (c >= 0x80 && c <= 0x9A) continue;
    if (moved_set.count(c)) {
      // One column to the right; what was in the rightmost column leaves the cell (A8h, ABh
      // and ACh have ink there), and nothing comes round into column 0.
      Rows shifted{};
      for (int r = 0; r < 8; ++r) {
        const auto i = static_cast<std::size_t>(r);
        shifted[i] = static_cast<std::uint8_t>(d[i] << 1);
        EXPECT_EQ(h[i] & 1, 0) << std::hex << c << " row " << r;
      }
      EXPECT_EQ(h, shifted) << std::hex << c;
      EXPECT_NE(h, d) << std::hex << c;
    } else {
      EXPECT_EQ(h, d) << std::hex << c;
    }
  }
}

TEST(FontsTest, DageshStandsClearOfTheLetters) {
  // The dagesh is one pixel at column 2, row 3 of the cell, in the colour of the marks. In every
  // letter that can take one, that pixel and its eight neighbours hold no ink, so the dot is
  // seen and does not merge with a stroke. (The tav's given rows put ink there.)
  for (const int code : {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x88, 0x89, 0x8B, 0x8C, 0x8E, 0x90,
                         0x91, 0x94, 0x96, 0x97, 0x99}) {
    const Rows g = GlyphOf(HEBREWFONT, code);
    for (int r = 2; r <= 4; ++r)
      EXPECT_EQ(g[static_cast<std::size_t>(r)] & 0b1110, 0) << std::hex << code << " row " << r;
  }
}

// Pixels in which two glyphs differ, the second moved by at most one column either way: the
// same shape drawn one column over is no help to a reader.
int Distance(const Rows& a, const Rows& b) {
  int best = 64;
  for (const int shift : {-1, 0, 1}) {
    int n = 0;
    for (std::size_t r = 0; r < 8; ++r) {
      const unsigned x = static_cast<unsigned>(a[r]) << 1;
      const unsigned y = shift < 0 ? b[r] : static_cast<unsigned>(b[r]) << (1 + shift);
      n += std::popcount(x ^ y);
    }
    best = std::min(best, n);
  }
  return best;
}

TEST(FontsTest, HebrewLettersAreToldApart) {
  const auto letter = [](int code) { return GlyphOf(HEBREWFONT, code); };
  for (int a = 0x80; a <= 0x9A; ++a)
    for (int b = a + 1; b <= 0x9A; ++b)
      EXPECT_GE(Distance(letter(a), letter(b)), 4) << std::hex << a << "/" << b;
  // Letters that readers take for one another, and the final forms beside their plain forms.
  struct Pair {
    int a, b;
  };
  for (const Pair& p : {Pair{0x92, 0x96}, Pair{0x86, 0x8F}, Pair{0x86, 0x85}, Pair{0x85, 0x8F},
                        Pair{0x83, 0x98}, Pair{0x83, 0x8A}, Pair{0x98, 0x8A}, Pair{0x81, 0x8B},
                        Pair{0x87, 0x9A}, Pair{0x88, 0x8E}, Pair{0x91, 0x8D}, Pair{0x84, 0x87},
                        Pair{0x87, 0x8D}, Pair{0x8A, 0x8B}, Pair{0x8D, 0x8E}, Pair{0x8F, 0x90},
                        Pair{0x93, 0x94}, Pair{0x95, 0x96}})
    EXPECT_GE(Distance(letter(p.a), letter(p.b)), 6) << std::hex << p.a << "/" << p.b;
}

}  // namespace
}  // namespace milim
