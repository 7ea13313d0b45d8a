// The exercise menu and the difficulty menu, and the selection routine they share.
#pragma once

#include <cstdint>

namespace milim {

void DISPLAYTESTMENU();
// The level menu; in the classroom mode Esc there sets Classroom().level_menu_left instead of
// choosing the hard level.
void GETTESTLEVEL();

// The menu cursor "->" at (CURSOR_X, CURSOR_Y) in `colour` (the background colour erases it).
void PUTCURSOR(std::uint8_t colour);
// Runs the cursor over lines 0..MAX (from CURSOR_Y, a line every 16 rows) until a digit key,
// Enter, the left button or Esc chooses; returns the digit ('1' for line 0) or Esc. In the
// classroom mode the cursor follows the pointer, a tap chooses the line under it, and a digit
// beyond MAX's line is passed over.
std::uint8_t CHOICE();

}  // namespace milim
