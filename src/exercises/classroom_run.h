// The classroom mode in the run of an exercise: where the pupil is (the run's kind, the screen of
// how many), the entries left open, taps on the screens, and what follows each answer.
#pragma once

#include "exercises/exercise_run.h"
#include "kinds/exercise_kinds.h"

namespace milim {

struct ClassroomRunState {
  const kinds::ExerciseKind* kind = nullptr;  // the kind being played, from its file's opening
  int screens = 0;     // the screens of its file
  int screen = 0;      // the one shown, counted from 1
  int unanswered = 0;  // entries left open on the screens shown (paged past or left with Esc)
};
const ClassroomRunState& ClassroomRun();

// Once the run's file is open: its kind, its screens counted.
void ClassroomRunBegins(const kinds::ExerciseKind& kind);
// A screen is drawn: its number, the level and the targets of PgDn and Esc on it.
void ClassroomScreenShown();
// The screen is left, however: its entries still open are counted.
void ClassroomScreenEnds();
// The next command of the screen: a key it acts on, or a tap that `run` turns into one.
std::uint8_t ClassroomCommand(const ExerciseRun& run);
// Enter: the answer as the keys give it, then the word used dimmed in the bank, the foot of the
// screen drawn again, and the input given meanwhile dropped.
void ClassroomAnswer(const ExerciseRun& run);

}  // namespace milim
