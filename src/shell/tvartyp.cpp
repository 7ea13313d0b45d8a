#include "shell/tvartyp.h"

#include "shell/classroom.h"
#include "shell/mouse_unit.h"

namespace milim {

TvartypState TVARTYP;

void ResetTvartyp() {
  TVARTYP = TvartypState{};
}

namespace {
[[maybe_unused]] const bool RESET_REGISTERED = platform::RegisterStateReset(ResetTvartyp);
}  // namespace

void WAITFOREVENT() {
  // In the classroom mode a key or a tap goes on, the pointer's motion does not.
  if (ClassroomMode()) {
    if (const int key = ReadKeyOrTap(); key != TAP) TVARTYP.CH = static_cast<std::uint8_t>(key);
    return;
  }
  // Busy poll: the mouse handler raises MOUSE_EVENT asynchronously, the key buffer fills
  // from the keyboard. The last look at the keyboard decides whether a key is taken, so that
  // ending on a mouse event does not look for input once more.
  bool key_waiting = false;
  while (!(key_waiting = platform::KeyPressed()) && !MOUSE.MOUSE_EVENT) {
  }
  if (key_waiting) TVARTYP.CH = platform::ReadKey();
}

}  // namespace milim
