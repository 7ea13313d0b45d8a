// The exercise menu and the difficulty menu, and the selection routine they share.
#pragma once

#include <cstdint>

namespace milim {

void DISPLAYTESTMENU();
void GETTESTLEVEL();

// The menu cursor "->" at (CURSOR_X, CURSOR_Y) in `colour` (the background colour erases it).
void PUTCURSOR(std::uint8_t colour);
// Moves the cursor over MAX + 1 lines until a line is chosen; returns its digit, or Esc.
std::uint8_t CHOICE();

}  // namespace milim
