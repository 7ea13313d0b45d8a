// The exercise menu and the difficulty menu, and the selection routine they share.
#pragma once

#include <cstdint>

namespace milim {

void DISPLAYTESTMENU();
void GETTESTLEVEL();

// The menu cursor "->" at (CURSOR_X, CURSOR_Y) in `colour` (the background colour erases it).
void PUTCURSOR(std::uint8_t colour);
// Runs the cursor over lines 0..MAX (from CURSOR_Y, a line every 16 rows) until a digit key,
// Enter, the left button or Esc chooses; returns the digit ('1' for line 0) or Esc.
std::uint8_t CHOICE();

}  // namespace milim
