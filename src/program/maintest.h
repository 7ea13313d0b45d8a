// MAINTEST: the main program. Start-up, title picture, sprites, instructions, the menu loop and
// the hand-over to the orderly exit.
#pragma once

#include "pictures/use256.h"
#include "shell/tvartyp.h"

namespace milim {

struct MaintestState {
  PICTUREPTR GATE = nullptr;  // the title picture while it is on screen
  // Voice clips on the PC speaker: the start values give SWRM '1' instead of '3' (no clips), as
  // they do in the classroom mode.
  bool VOICE = false;
};
extern MaintestState MAINTEST;

// The program's pieces, in the order MainProgram runs them.
void ModulesStartup();  // the modules' own start-up steps
void MachineStartup();  // Ctrl-Break, graphics, random seed, melody, mouse
void ShowTitle();       // the title picture and its wait
void LoadSprites();     // the eight sprites
void SetStartValues();
void ShowInstructions();  // the instructions screen and its wait
void RunMenuChoice();     // one pass of the menu loop
void MenuLoop();

// The whole program: everything above, then FINISH. Does not return normally.
void MainProgram();

}  // namespace milim
