// The program's fixed 256-colour palette: the 16 standard colours, then 15 brightness levels
// of 16 hues (entry 16*i + k is hue k at level i).
#pragma once

#include "graphics/graph256.h"

namespace milim {

enum EgaColor : std::uint8_t {
  BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
  DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
};

extern const std::array<ONE_PALETTE_REG, 16> EGACOLORS;

// The palette as INITPALETTE loads it.
WHOLE_PALETTE BuildProgramPalette();

}  // namespace milim
