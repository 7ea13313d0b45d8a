// The record of a named pupil's run of an exercise: what the run loop and the answer checks tell
// it as they happen (each screen shown, a wrong try, a right answer, an answer shown after three
// errors, a screen left), made into one record when the run ends, before its results show. The
// game writes no file itself: the record goes to the sink that the start installs (the desktop's
// results file, the browser's storage). Without a pupil's name nothing is recorded.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kinds/exercise_kinds.h"

namespace milim {

// One item as the pupil met it; the texts in UTF-8, in reading order.
struct ItemRecord {
  int screen = 1;             // the run's screen it was on, from 1
  std::string shown;          // the word, the sentence (its blank in '_') or the row of words
  std::string answer;         // the right answer
  int wrong_tries = 0;        // wrong answers before the right one (or before it was shown)
  bool answer_shown = false;  // the game showed the answer after three errors
  bool solved = false;        // the pupil gave the right answer
};

struct RunRecord {
  std::string pupil;      // as given, UTF-8
  std::string exercise;   // the exercise as the menu names it (UTF-8, reading order)
  std::string level;      // the level as the level menu names it
  std::string kind;       // the kind's keyword (kinds::ExerciseKind::keyword)
  int level_number = 0;   // the level menu's number: 1 easy, 2 medium, 3 hard
  std::string file;       // the exercise file's name as the game opened it
  std::string file_hash;  // the first 12 hex digits of its content's SHA-256
  int answers = 0;        // the results screen's counts and score; no score without answers
  int right_answers = 0;
  std::optional<int> score;
  long seconds = 0;         // program time from the first screen to the results
  bool left_early = false;  // ended by Esc before the file's last screen was done
  int screens = 0;          // screens shown
  int screens_paged = 0;    // screens left with PgDn before every item was done
  std::vector<ItemRecord> items;
};

// Where the records go. Keep returns nothing once the record is kept, else what went wrong (the
// sink has said so on standard error or its page).
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual std::optional<std::string> Keep(const RunRecord& record) = 0;
};

// The pupil of the runs from now on and where their records go; an empty name (or no sink)
// records nothing.
void SetRecordedPupil(const std::string& pupil, RecordSink* sink);
bool RecordingRuns();

// The run loop's calls: the exercise file is open, a screen is on show (its items as its loader
// left them), a screen ended (by Esc or not), the run is over (just before the results).
void RecordRunBegins(const kinds::ExerciseKind& kind);
void RecordScreenShown();
void RecordScreenEnds(bool by_esc);
void RecordRunEnds(bool by_esc);
// The answer checks' calls, for the item (or row) `slot` of the screen.
void RecordWrongTry(int slot);
void RecordRightAnswer(int slot);
void RecordAnswerShown(int slot);
// On the results screen: a record that could not be kept is said on its console line.
void ShowRecordNote();

}  // namespace milim
