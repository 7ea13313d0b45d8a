// The run loop every exercise shares, with its layout's hooks, and the classroom mode's
// additions to it (classroom_run.h).
#include "exercises/exercise_run.h"

#include "exercises/classroom_run.h"
#include "exercises/genlib.h"
#include "exercises/run_record.h"
#include "graphics/graph256.h"
#include "platform/platform.h"
#include "shell/classroom.h"
#include "shell/intermission.h"
#include "shell/menus.h"

namespace milim {

namespace {

// Plays one screen until every entry is done, PgDn or Esc.
void PlayScreen(const ExerciseRun& run) {
  auto& T = TVARTYP;
  bool more = true;
  // Lets a layout end a screen that has nothing left to answer before waiting for a key.
  if (run.end_test_first) run.end_test(more);
  bool goes_on = true;
  while (more && goes_on) {
    switch (ClassroomMode() ? ClassroomCommand(run) : ReadCommandKey()) {
      case KEY_UP:
        run.up();
        break;
      case KEY_DOWN:
        run.down();
        break;
      case KEY_LEFT:
        run.left();
        break;
      case KEY_RIGHT:
        run.right();
        break;
      case KEY_PGDN:
        // PgDn and Esc both leave this loop; QUITTEST tells RunExercise which it was: false goes
        // on to the next screen, true ends the run.
        goes_on = false;
        T.QUITTEST = false;
        break;
      case ESC:
        goes_on = false;
        T.QUITTEST = true;
        break;
      case ENTER:
        if (ClassroomMode())
          ClassroomAnswer(run);
        else
          run.enter();
        break;
      default:
        break;
    }
    // Runs after each command, PgDn and Esc included, though then goes_on alone already ends the
    // loop.
    run.end_test(more);
  }
}

}  // namespace

bool IsCommandKey(std::uint8_t key) {
  switch (key) {
    case ENTER:
    case ESC:
    case KEY_UP:
    case KEY_LEFT:
    case KEY_RIGHT:
    case KEY_DOWN:
    case KEY_PGDN:
      return true;
    default:
      return false;
  }
}

std::uint8_t ReadCommandKey() {
  for (;;)
    if (const std::uint8_t key = platform::ReadKey(); IsCommandKey(key)) return key;
}

const ExerciseRun& RunOf(kinds::Layout layout) {
  switch (layout) {
    case kinds::Layout::kMatching:
      return kMatchingRun;
    case kinds::Layout::kOddWordOut:
      return kOddWordOutRun;
    case kinds::Layout::kSentences:
      return kSentenceRun;
  }
  // Reached only with a value outside the enumerators, since each case returns.
  return kMatchingRun;
}

void RunExercise(const kinds::ExerciseKind& kind) {
  auto& T = TVARTYP;
  const ExerciseRun& run = RunOf(kind.layout);
  if (run.before_level != nullptr) run.before_level(kind);
  GETTESTLEVEL();
  // The order matters: when the level menu was left, || stops before OpenTestFile, so no file is
  // opened and no missing-file screen appears. Either way the run ends here without results or
  // after_run, and QUITTEST is cleared.
  if (Classroom().level_menu_left || !OpenTestFile(kind.prefix, kind.screen.Lines())) {
    T.QUITTEST = false;
    return;
  }
  if (ClassroomMode()) ClassroomRunBegins(kind);
  if (run.after_open != nullptr) run.after_open();
  RecordRunBegins(kind);
  // Loading a screen moves FILEPTR on, so Eof tells whether another one is left; in a shuffled run
  // the loader sets an empty range after the last screen. A file without screens goes straight to
  // the results.
  while (!T.QUITTEST && !T.FILEPTR.Eof()) {
    CLEARVIEWPORT();
    run.show_screen();
    if (ClassroomMode()) ClassroomScreenShown();
    RecordScreenShown();
    PlayScreen(run);
    if (ClassroomMode()) ClassroomScreenEnds();
    RecordScreenEnds(T.QUITTEST);
    if (run.intermission) {
      if (run.pause_ms > 0) platform::Delay(run.pause_ms);
      CLEARVIEWPORT();
      T.IPTM = 2;
      DISPLAYFIRSTSCREEN();
    }
  }
  RecordRunEnds(T.QUITTEST);
  TESTRESULT();
  T.FILEPTR.Close();
  if (run.after_run != nullptr) run.after_run();
}

}  // namespace milim
