// The exercise menu and the difficulty menu, and the selection routine they share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace milim {

void DISPLAYTESTMENU();

// A note that the exercise menu shows under its credit, in grey, each line centred: at most
// MENU_NOTE_LINES lines of MENU_NOTE_WIDTH characters (code page 862, in display order; longer
// ones are cut). Empty (the default): the menu as it always is.
inline constexpr std::size_t MENU_NOTE_LINES = 2;
inline constexpr std::size_t MENU_NOTE_WIDTH = 38;
void SetMenuNote(std::vector<std::string> lines);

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
