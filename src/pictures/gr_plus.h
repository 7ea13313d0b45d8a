// GR_PLUS: the program's palette, a do-nothing Ctrl-Break handler, and the orderly exit.
#pragma once

#include "graphics/graph256.h"
#include "pictures/palette_table.h"
#include "platform/platform.h"

namespace milim {

struct GrPlusState {
  WHOLE_PALETTE VGA_PALETTE{};
  platform::InterruptHandler OLD_1B = nullptr;
};
extern GrPlusState GR_PLUS;

void INITPALETTE();
void HOOK_CTRLBREAK();
void BREAKHANDLER();
[[noreturn]] void FINISH();

}  // namespace milim
