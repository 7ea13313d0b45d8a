// The classroom mode in an exercise's run.
#include "exercises/classroom_run.h"

#include "exercises/classroom_screen.h"
#include "exercises/exercise_files.h"
#include "platform/platform.h"
#include "shell/classroom.h"
#include "shell/tvartyp.h"

namespace milim {

namespace {

ClassroomRunState g_run;
[[maybe_unused]] const bool RESET_REGISTERED = platform::RegisterStateReset([] { g_run = {}; });

// A null kind, as before a run begins, counts as having no bank.
bool HasBank(const kinds::ExerciseKind* kind) {
  return kind != nullptr && kind->layout != kinds::Layout::kOddWordOut;
}

}  // namespace

const ClassroomRunState& ClassroomRun() {
  return g_run;
}

void ClassroomRunBegins(const kinds::ExerciseKind& kind) {
  g_run = {};
  // Only the address is kept, so the kind must outlive its use through g_run.
  g_run.kind = &kind;
  g_run.screens = CountTestFileScreens(kind.prefix, kind.screen.Lines());
}

void ClassroomScreenShown() {
  ++g_run.screen;
  DrawWhereAmI();
}

void ClassroomScreenEnds() {
  if (g_run.kind == nullptr) return;
  // Slots count from 1, and the total carries over between screens: 5 entries with 3 done add 2.
  for (int slot = 1; slot <= g_run.kind->screen.entries; ++slot)
    g_run.unanswered += ScreenEntry(g_run.kind->layout, slot).DONE ? 0 : 1;
}

std::uint8_t ClassroomCommand(const ExerciseRun& run) {
  // Left only with a command: other keys, and taps for which run.tap gives 0, are dropped and the
  // wait goes on.
  for (;;) {
    const int key = ReadKeyOrTap();
    if (key != TAP) {
      if (IsCommandKey(static_cast<std::uint8_t>(key))) return static_cast<std::uint8_t>(key);
      continue;
    }
    const COORDINATES p = PointerPosition();
    if (const std::uint8_t command = run.tap(p.X, p.Y); command != 0) return command;
  }
}

void ClassroomAnswer(const ExerciseRun& run) {
  auto& T = TVARTYP;
  // Both values are taken before run.enter(), which may change them: a rise in GOODANSWER marks a
  // right answer, and slot still names the bank word chosen for it.
  const std::int16_t right_before = T.GOODANSWER;
  const std::int16_t slot = T.BANKDATAPTR;
  run.enter();
  if (T.GOODANSWER > right_before && HasBank(g_run.kind)) DrawUsedBankWord(slot);
  DrawFooter();
  FlushInput();
}

}  // namespace milim
