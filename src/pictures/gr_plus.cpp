// The program's palette, the do-nothing Ctrl-Break handler and the orderly exit.
#include "pictures/gr_plus.h"

namespace milim {

GrPlusState GR_PLUS{};

namespace {
[[maybe_unused]] const bool RESET_REGISTERED = platform::RegisterStateReset([] { GR_PLUS = {}; });
}  // namespace

namespace {
constexpr std::uint8_t kCtrlBreakVector = 0x1B;
}  // namespace

void INITPALETTE() {
  GR_PLUS.VGA_PALETTE = BuildProgramPalette();
  SET256PALETTE(GR_PLUS.VGA_PALETTE);
}

void HOOK_CTRLBREAK() {
  GR_PLUS.OLD_1B = platform::GetIntVec(kCtrlBreakVector);
  platform::SetIntVec(kCtrlBreakVector, BREAKHANDLER);
}

// Ctrl-Break has no effect at all while the program runs.
void BREAKHANDLER() {}

void FINISH() {
  if (GR_PLUS.OLD_1B != nullptr) platform::SetIntVec(kCtrlBreakVector, GR_PLUS.OLD_1B);
  // Reset the mouse driver, so that it no longer calls the program's event handler.
  platform::Registers regs;
  regs.ax = 0;
  platform::MouseInt33(regs);
  CLEARSCREEN();
  RESTORECRTMODE();
  platform::Halt(0);  // the exit procedures run at the top level
}

}  // namespace milim
