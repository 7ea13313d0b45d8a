// The two glyph tables of the library.
#include <algorithm>

#include "graphics/font_cp437.h"
#include "graphics/font_hebrew_letters.h"
#include "graphics/graph256.h"

namespace milim {

namespace {

// Signs that the Hebrew font draws one column further right than the default font.
constexpr std::uint8_t kMovedInHebrewFont[] = {
    0x9C, 0x9D, 0x9E, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA8, 0xA9, 0xAA,
    0xAB, 0xAC, 0xAD, 0xB2, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7,
    0xE8, 0xE9, 0xEA, 0xEB, 0xEE, 0xEF, 0xF2, 0xF3, 0xFC, 0xFD,
};
static_assert(std::size(kMovedInHebrewFont) == 34);

constexpr int kFirstHebrewLetter = 0x80;

constexpr glyphs::GlyphTable BuildHebrewFont() {
  glyphs::GlyphTable font = glyphs::kCp437Font;
  std::copy(glyphs::kHebrewLetters.begin(), glyphs::kHebrewLetters.end(),
            font.begin() + kFirstHebrewLetter * glyphs::kRows);
  for (const std::uint8_t code : kMovedInHebrewFont) {
    const auto moved = glyphs::MovedRight(&glyphs::kCp437Font[code * glyphs::kRows]);
    std::copy(moved.begin(), moved.end(), font.begin() + code * glyphs::kRows);
  }
  return font;
}

}  // namespace

constinit const std::array<std::uint8_t, 2048> DEFAULTFONT = glyphs::kCp437Font;
constinit const std::array<std::uint8_t, 2048> HEBREWFONT = BuildHebrewFont();

}  // namespace milim
