/*
 * Computes the palette in memory from a fixed table and a brightness ramp; loading the colour
 * registers is left to the caller.
 */
#include "pictures/palette_table.h"

namespace milim {

const std::array<ONE_PALETTE_REG, 16> EGACOLORS = {{
    {0, 0, 0},    {0, 0, 28},  {0, 28, 0},   {0, 28, 28},  {28, 0, 0},   {28, 0, 28},
    {28, 18, 0},  {49, 49, 49}, {13, 13, 13}, {0, 0, 63},  {9, 63, 9},   {0, 63, 63},
    {63, 5, 5},   {44, 0, 63}, {56, 56, 9},  {63, 63, 63},
}};

WHOLE_PALETTE BuildProgramPalette() {
  WHOLE_PALETTE pal{};
  for (int k = 0; k < 16; ++k) pal[static_cast<std::size_t>(k)] = EGACOLORS[static_cast<std::size_t>(k)];
  for (int i = 1; i <= 15; ++i) {
    // Peak level: 7 at i = 1, then steps of 4 up to 63 at i = 15, the 6-bit maximum.
    const auto M = static_cast<std::uint8_t>((i + 1) * 4 - 1);
    // The fractions round down: M = 7 gives h = 3, q = 5, e = 1.
    const auto h = static_cast<std::uint8_t>(M / 2);
    const auto q = static_cast<std::uint8_t>((3 * M) / 4);
    const auto e = static_cast<std::uint8_t>(M / 4);
    const ONE_PALETTE_REG hues[16] = {
        {M, h, h}, {M, M, 0}, {M, q, 0}, {M, h, 0}, {M, 0, 0}, {M, 0, h}, {M, 0, q}, {M, 0, M},
        {q, 0, M}, {0, 0, M}, {0, h, M}, {0, M, M}, {0, M, h}, {0, M, 0}, {q, M, e}, {M, M, M},
    };
    // Fills entries 16 to 255, leaving the first 16 untouched.
    for (int k = 0; k < 16; ++k) pal[static_cast<std::size_t>(16 * i + k)] = hues[k];
  }
  return pal;
}

}  // namespace milim
