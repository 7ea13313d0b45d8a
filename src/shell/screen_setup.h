// The graphics set-up at start and the three-line border of the menus, the instructions and the
// exercise screens.
#pragma once

#include <cstdint>

#include "platform/rt_types.h"

namespace milim {

// The graphics mode, the program's palette, the Hebrew font placed by the right end and the top
// row of a text, and the background colour.
void INITGRAPHSCREEN();
// The border in colour 147; leaves the drawing colour at 142.
void GRECTANGLE();
// `text` centred across the screen with its top at row y, in the current colour (texts are
// placed by their right end, eight pixels a character).
void CentredText(std::int16_t y, const ANYSTR& text);

}  // namespace milim
