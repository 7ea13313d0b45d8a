// MAINTEST: the main program. Start-up, title picture, sprites, instructions, the menu loop and
// the hand-over to the orderly exit.
#pragma once

#include "pictures/use256.h"
#include "shell/tvartyp.h"

namespace milim {

struct MaintestState {
  PICTUREPTR GATE = nullptr;  // the title picture while it is on screen
  // Voice clips on the PC speaker: the start values give SWRM '1' instead of '3' (no clips).
  bool VOICE = false;
};
extern MaintestState MAINTEST;

// The titles of the three matching exercises, by menu choice '1'..'3'.
STRINGWORD MATCHING_TITLE(std::uint8_t choice);

// The program's pieces, in the order PROGRAM runs them.
void MODULES_STARTUP();  // the modules' own start-up steps
void MACHINE_STARTUP();  // Ctrl-Break, graphics, random seed, melody, mouse
void SHOW_TITLE();       // the title picture and its wait
void LOAD_SPRITES();     // the eight sprites
void SET_START_VALUES();
void SHOW_INSTRUCTIONS();  // the instructions screen and its wait
void RUN_MENU_CHOICE();    // one pass of the menu loop
void MENU_LOOP();

// The whole program: everything above, then FINISH. Does not return normally.
void PROGRAM();

}  // namespace milim
