// The classroom mode's switch, and the taps and waits its screens share.
#include "shell/classroom.h"

#include "platform/platform.h"
#include "shell/mouse_unit.h"
#include "sound/ukol.h"

namespace milim {

namespace {

constexpr std::uint16_t FN_POSITION_AND_BUTTONS = 0x03;

ClassroomState g_classroom;
[[maybe_unused]] const bool RESET_REGISTERED =
    platform::RegisterStateReset([] { g_classroom = {}; });

}  // namespace

ClassroomState& Classroom() {
  return g_classroom;
}

void SetClassroomMode(bool on) {
  g_classroom.on = on;
  platform::SetAbsolutePointer(on);
  KOLVAR.clip_waits = !on;
}

bool ClassroomMode() {
  return g_classroom.on;
}

COORDINATES PointerPosition() {
  MOUSE.REGS.ax = FN_POSITION_AND_BUTTONS;
  platform::MouseInt33(MOUSE.REGS);
  // The driver counts 640 places across the 320 pixels, as in mode 13h.
  return {static_cast<std::int16_t>(MOUSE.REGS.cx / 2), static_cast<std::int16_t>(MOUSE.REGS.dx)};
}

bool TapWaiting() {
  return MOUSE.left_presses != g_classroom.taps_taken;
}

void TakeTap() {
  if (TapWaiting()) ++g_classroom.taps_taken;
}

bool KeyOrTapWaiting() {
  if (platform::KeyPressed()) return true;
  return ClassroomMode() && TapWaiting();
}

int ReadKeyOrTap() {
  if (!ClassroomMode()) return platform::ReadKey();
  // One look a pass, as ReadKey's own wait.
  for (;;) {
    if (platform::KeyPressed()) return platform::ReadKey();
    if (TapWaiting()) {
      TakeTap();
      return TAP;
    }
  }
}

void FlushInput() {
  platform::BiosFlushKeys();
  g_classroom.taps_taken = MOUSE.left_presses;
}

}  // namespace milim
