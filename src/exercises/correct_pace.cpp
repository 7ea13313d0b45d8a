// The prize animations' pace.
#include "exercises/correct_pace.h"

#include "platform/platform.h"
#include "shell/classroom.h"
#include "sound/ukol.h"

namespace milim::correct_detail {

namespace {

struct PaceState {
  bool cut_short = false;
};
PaceState g_pace;
[[maybe_unused]] const bool RESET_REGISTERED = platform::RegisterStateReset([] { g_pace = {}; });

}  // namespace

void PaceBegins() {
  // Clears a cut left by the previous animation, which would otherwise rob this one of its tones
  // and waits.
  g_pace = {};
  if (ClassroomMode()) FlushInput();
}

void PaceTone(std::uint16_t hz) {
  if (KOLVAR.SWRM == '1' && !g_pace.cut_short) platform::Sound(hz);
}

void PaceWait(std::uint32_t ms) {
  // Input is looked at once, before the delay: a key pressed during a wait takes effect at the
  // next PaceWait.
  if (!g_pace.cut_short && ClassroomMode() && KeyOrTapWaiting()) {
    g_pace.cut_short = true;
    FlushInput();
    platform::NoSound();
  }
  if (!g_pace.cut_short) platform::Delay(ms);
}

}  // namespace milim::correct_detail
