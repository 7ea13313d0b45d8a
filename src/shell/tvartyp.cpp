#include "shell/tvartyp.h"

#include "shell/mouse.h"

namespace milim {

TvartypState TVARTYP;

void ResetTvartyp() {
  TVARTYP = TvartypState{};
}

void WAITFOREVENT() {
  // Busy poll: the mouse handler raises MOUSE_EVENT asynchronously, the key buffer fills
  // from the keyboard.
  while (!platform::KeyPressed() && !MOUSE.MOUSE_EVENT) {
  }
  if (platform::KeyPressed()) TVARTYP.CH = platform::ReadKey();
}

}  // namespace milim
