// The run of a matching exercise (word pairs, opposites, synonyms): its hooks in the shared run
// loop. The title is the kind's, every item open before the level menu; the end test comes before
// the first key too, and every screen is followed by the intermission.
#include "exercises/matching_run.h"

#include "exercises/exercise_run.h"
#include "exercises/genlib.h"
#include "exercises/screen_targets.h"
#include "graphics/graph256.h"

namespace milim {

namespace {

void BeforeLevel(const kinds::ExerciseKind& kind) {
  auto& T = TVARTYP;
  T.TESTHEADER = STRINGWORD(kind.title);
  T.TESTDATAPTR = 1;
  for (auto& item : T.TESTDATA) item.DONE = false;
}

void ShowScreen() {
  TVARTYP.TESTDATAPTR = 1;
  GRECTANGLE();
  LOADTESTDATA();
  DISPLAYTESTSCRN();
  MOVETESTCURSOR(0);
  MOVEBANKCURSOR(0);
}

void Answer() {
  auto& T = TVARTYP;
  if (!CHECKANSWER()) return;
  // Drawn in the colour the check left: 149 after a right answer.
  const TWOWORD& item = T.TESTDATA[T.TESTDATAPTR];
  const auto y = static_cast<std::int16_t>(WY * T.TESTDATAPTR + 12);
  OUTTEXTXY(120, y, item.FITWORD);
  GRAMMER(item.GFIT, 120, y, {item.FITWORD.view(), item.fit_points.view()});
}

}  // namespace

constinit const ExerciseRun kMatchingRun = {
    .before_level = BeforeLevel,
    .after_open = nullptr,
    .show_screen = ShowScreen,
    .up = [] { MOVETESTCURSOR(-1); },
    .down = [] { MOVETESTCURSOR(+1); },
    .left = [] { MOVEBANKCURSOR(+1); },
    .right = [] { MOVEBANKCURSOR(-1); },
    .enter = Answer,
    .end_test = ENDTEST,
    .end_test_first = true,
    .intermission = true,
    .pause_ms = 0,
    // A run ended with Esc leaves no Esc behind.
    .after_run = [] { TVARTYP.QUITTEST = false; },
    .tap = MatchingTap,
};

void DOTEST() {
  const kinds::ExerciseKind* kind = kinds::FindByDigit(TVARTYP.USERCHOICE);
  if (kind != nullptr && kind->layout == kinds::Layout::kMatching) RunExercise(*kind);
}

}  // namespace milim
