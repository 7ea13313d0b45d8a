// The classroom mode: one switch for the changes that let a class of young children play at
// tablets by taps alone, hear every answer, stay in the game and see where they are. Here are
// the switch and the input its screens share: taps (left-button presses, as the mouse unit counts
// them), the pointer's place (the driver's function 3), and the waits for a key or a tap. Without
// the mode the waits are ReadKey and KeyPressed themselves.
#pragma once

#include <cstdint>

#include "shell/tvartyp.h"

namespace milim {

struct ClassroomState {
  bool on = false;
  // How many of MOUSE.left_presses have been taken (acted on or dropped); the rest wait.
  std::uint16_t taps_taken = 0;
  // Esc was chosen in the level menu: the run goes back to the games menu (set by GETTESTLEVEL).
  bool level_menu_left = false;
};
ClassroomState& Classroom();

// Turns the mode on or off: the switch itself, the backends' absolute pointer (shown, its place
// on the picture given) and voice clips that start at once rather than after the feedback (the
// start values switch the clips on in the mode, SetStartValues).
void SetClassroomMode(bool on);
bool ClassroomMode();

// The pointer's place on the 320x200 screen.
COORDINATES PointerPosition();
// Whether a tap has come that no one has taken yet; TakeTap takes the oldest.
bool TapWaiting();
void TakeTap();

// KeyPressed(); in the classroom mode a tap waiting counts too.
bool KeyOrTapWaiting();
// ReadKey(); in the classroom mode a tap ends the wait too: it is taken and TAP returned.
inline constexpr int TAP = -1;
int ReadKeyOrTap();
// Drops every key waiting and every tap not yet taken: input given while the program showed
// the answer's feedback is not taken for the next answer.
void FlushInput();

}  // namespace milim
