// Glyph tables written as pictures. A sheet is a run of blocks of eight strings; each string is
// one pixel row of up to eight glyphs side by side, eight characters each ('X' ink, '.' clear)
// with one space between glyphs. Column 0 of a picture, the leftmost, becomes bit 0 of the row
// byte. The sheets are turned into bytes at compile time; a malformed sheet does not compile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace milim::glyphs {

using GlyphTable = std::array<std::uint8_t, 2048>;

inline constexpr int kRows = 8;
inline constexpr int kColumns = 8;

// Bytes of `count` glyphs, 8 per glyph, from a sheet of blocks of eight rows.
template <std::size_t Count, std::size_t Strings>
consteval std::array<std::uint8_t, Count * kRows> ParseSheet(const char* const (&rows)[Strings]) {
  static_assert(Strings % kRows == 0, "a sheet is made of blocks of eight rows");
  std::array<std::uint8_t, Count * kRows> out{};
  std::size_t glyph = 0;
  for (std::size_t block = 0; block < Strings / kRows; ++block) {
    std::size_t in_block = 0;
    for (int r = 0; r < kRows; ++r) {
      const std::string_view row = rows[block * kRows + static_cast<std::size_t>(r)];
      if ((row.size() + 1) % (kColumns + 1) != 0) throw "glyph row of the wrong length";
      const std::size_t n = (row.size() + 1) / (kColumns + 1);
      if (r == 0) in_block = n;
      if (n != in_block) throw "rows of one block differ in length";
      for (std::size_t g = 0; g < n; ++g) {
        std::uint8_t bits = 0;
        for (int c = 0; c < kColumns; ++c) {
          const char ch = row[g * (kColumns + 1) + static_cast<std::size_t>(c)];
          if (ch == 'X') {
            bits = static_cast<std::uint8_t>(bits | (1u << c));
          } else if (ch != '.') {
            throw "glyph pixels are 'X' or '.'";
          }
        }
        if (g + 1 < n && row[g * (kColumns + 1) + kColumns] != ' ')
          throw "glyphs are one space apart";
        if (glyph + g >= Count) throw "more glyphs than expected";
        out[(glyph + g) * kRows + static_cast<std::size_t>(r)] = bits;
      }
    }
    glyph += in_block;
  }
  if (glyph != Count) throw "fewer glyphs than expected";
  return out;
}

// The glyph moved one column to the right. Ink in the rightmost column leaves the cell; it does
// not come round to the left.
constexpr std::array<std::uint8_t, kRows> MovedRight(const std::uint8_t* glyph) {
  std::array<std::uint8_t, kRows> out{};
  for (int r = 0; r < kRows; ++r)
    out[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>((glyph[r] << 1) & 0xFF);
  return out;
}

}  // namespace milim::glyphs
