// The odd-word-out exercise: nine rows of five words; the pupil frames the word that does not
// belong and presses Enter.
#include <string_view>

#include "exercises/exercise_run.h"
#include "exercises/genlib.h"
#include "exercises/run_record.h"
#include "exercises/screen_targets.h"
#include "exercises/testlib.h"
#include "graphics/graph256.h"
#include "platform/cp862.h"
#include "platform/platform.h"
#include "shell/classroom.h"
#include "shell/tvartyp.h"
#include "sound/ukol.h"

namespace milim {

TestlibState TESTLIB;

namespace {

[[maybe_unused]] const bool RESET_REGISTERED = platform::RegisterStateReset([] { TESTLIB = {}; });

constexpr int ROWS = 9;
constexpr int WORDS = 5;
constexpr auto RIGHT_ANSWER = " הנוכנ הבושת *** "_cp862;       // correct answer
constexpr auto WRONG_ANSWER = " הנוכנ אל הבושת *** "_cp862;    // wrong answer
constexpr auto ALREADY_DONE = "אבה אלמ אלה ףיעסל רובע"_cp862;  // go on to the next open item

const kinds::ExerciseKind& ThisKind() {
  return kinds::Of(kinds::Kind::kOddWordOut);
}

// The selected word of a row text: q and p are the positions of its first and last character.
// A word number beyond the last word of the row gives an empty word (q = p + 1) at the start
// of the text.
struct WordSpan {
  int q = 1, p = 0;
};

WordSpan FindWord(const STRINGWORD& s, int wordptr) {
  int p = s.length();
  for (int k = 1; k < wordptr; ++k) {
    while (p >= 1 && s[p] != ' ') --p;
    if (p > 0) --p;  // over the space
  }
  int q = p;
  while (q > 0 && s[q] != ' ') --q;
  return {q + 1, p};
}

FRAME WordFrame(int row, const STRINGWORD& s, WordSpan w) {
  const int l = s.length();
  FRAME f;
  f.TOPLEFT.X = static_cast<std::int16_t>(277 - 8 * (l - w.q + 1));
  f.TOPLEFT.Y = static_cast<std::int16_t>(18 * row + 9);
  f.BOTTOMRIGHT.X = static_cast<std::int16_t>(281 - 8 * (l - w.p));
  f.BOTTOMRIGHT.Y = static_cast<std::int16_t>(18 * row + 24);
  return f;
}

void WrapCursor() {
  auto& t = TESTLIB;
  if (t.WORDPTR > WORDS) t.WORDPTR = 1;
  if (t.WORDPTR < 1) t.WORDPTR = WORDS;
  if (t.ROWPTR > ROWS) t.ROWPTR = 1;
  if (t.ROWPTR < 1) t.ROWPTR = ROWS;
}

void SetCursorFrame() {
  WrapCursor();
  const STRINGWORD& s = TESTLIB.OUTROWS[TESTLIB.ROWPTR].BASEWORD;
  TVARTYP.TESTCURSOR = WordFrame(TESTLIB.ROWPTR, s, FindWord(s, TESTLIB.WORDPTR));
}

// The border runs round the screen one column or row a step, with a new random tone that holds
// until the next, every 31 steps; the smiley has no part in it. No tone sounds over a voice clip
// (in the classroom mode the clip plays during the run).
constexpr BorderRunStyle ODD_WORD_FOUND_RUN = {
    .step = 1,
    .last = 319,
    .band_colour = 144,
    .bottom_colour = 161,
    .step_ms = 3,
    .round = 31,
    .tone =
        [] {
          if (platform::ProgramTimeNs() < KOLVAR.clip_ends_ns) return;
          platform::Sound(static_cast<std::uint16_t>(180 + platform::Random(300)));
        },
    .tone_first = false,
    .round_end = nullptr,
};

}  // namespace

void DrawNumberedLine(int i, const TWOWORD& line) {
  ANYSTR number(" .");
  number += static_cast<char>('0' + i);
  OUTTEXTXY(305, LineY(i), number);
  OUTTEXTXY(280, LineY(i), line.BASEWORD);
  GRAMMER(line.GBASE, 280, LineY(i), {line.BASEWORD.view(), line.base_points.view()});
}

void DISPOUTWORDSCRN() {
  // No colour is set between the rows: the first row takes the colour the border leaves, the
  // others the colour the vowel points leave.
  GRECTANGLE();
  OUTTEXTXY(200, 10, ANYSTR(ThisKind().title));
  for (int i = 1; i <= ROWS; ++i) DrawNumberedLine(i, TESTLIB.OUTROWS[i]);
}

FRAME WordCells(int row, int word) {
  const STRINGWORD& s = TESTLIB.OUTROWS[row].BASEWORD;
  const WordSpan w = FindWord(s, word);
  const int l = s.length();
  const std::int16_t top = LineY(row);
  return {{static_cast<std::int16_t>(280 - 8 * (l - w.q + 1)), top},
          {static_cast<std::int16_t>(279 - 8 * (l - w.p)), static_cast<std::int16_t>(top + 7)}};
}

void PlaceOutwordCursor(std::int16_t row, std::int16_t word) {
  SetCursorFrame();
  DRAWCURSOR(TVARTYP.TESTCURSOR, 0);
  TESTLIB.ROWPTR = row;
  TESTLIB.WORDPTR = word;
  GETOUTWORDCURSOR();
}

void GETOUTWORDCURSOR() {
  SetCursorFrame();
  DRAWCURSOR(TVARTYP.TESTCURSOR, 2);
}

void MOVEOUTWORDCURSOR(std::int16_t T) {
  SetCursorFrame();
  DRAWCURSOR(TVARTYP.TESTCURSOR, 0);
  switch (T) {
    case 1:
      --TESTLIB.ROWPTR;
      break;
    case 2:
      ++TESTLIB.ROWPTR;
      break;
    case 3:
      ++TESTLIB.WORDPTR;
      break;
    case 4:
      --TESTLIB.WORDPTR;
      break;
    default:
      break;
  }
  GETOUTWORDCURSOR();
}

// The selected word is the odd one only when it is FITWORD exactly; blanks at either end of
// FITWORD do not count, and an empty FITWORD matches no word.
bool CHECKOUTWORD() {
  WrapCursor();
  const TWOWORD& row = TESTLIB.OUTROWS[TESTLIB.ROWPTR];
  const WordSpan w = FindWord(row.BASEWORD, TESTLIB.WORDPTR);
  std::string_view fit = row.FITWORD.view();
  while (!fit.empty() && fit.front() == ' ') fit.remove_prefix(1);
  while (!fit.empty() && fit.back() == ' ') fit.remove_suffix(1);
  if (fit.empty() || w.p < w.q) return false;
  const std::string_view word = row.BASEWORD.view().substr(static_cast<std::size_t>(w.q - 1),
                                                           static_cast<std::size_t>(w.p - w.q + 1));
  return word == fit;
}

void OUTWORDANSWER() {
  const int r = TESTLIB.ROWPTR;
  TWOWORD& row = TESTLIB.OUTROWS[r];
  if (row.DONE) {
    MESSAGE(ALREADY_DONE.view());
    return;
  }
  // In the classroom mode the clip is heard at once, while the feedback is drawn.
  if (CHECKOUTWORD()) {
    if (ClassroomMode()) PraiseClip();
    BorderRun(ODD_WORD_FOUND_RUN);
    row.DONE = true;
    RecordRightAnswer(r);
    if (!ClassroomMode()) PraiseClip();
    MESSAGE(RIGHT_ANSWER.view());
    ++TVARTYP.GOODANSWER;
    ++TVARTYP.ANSWERNUM;
    SETCOLOR(145);
    OUTTEXTXY(313, LineY(r), ANYSTR("*"));
    RepaintBorder(14);
    SETCOLOR(133);
  } else {
    if (ClassroomMode()) TryAgainClip();
    MESSAGE(WRONG_ANSWER.view());
    if (!ClassroomMode()) TryAgainClip();
    ++TVARTYP.ANSWERNUM;
    RecordWrongTry(r);
  }
}

void ENDOUTWORD(bool& MORE) {
  bool all = true;
  for (int i = 1; i <= ROWS; ++i) all = all && TESTLIB.OUTROWS[i].DONE;
  MORE = MORE && !all;
}

// Odd word out in the shared run loop: no reset before the level menu, no end test before the
// first key, and the screens follow one another without an intermission.
constinit const ExerciseRun kOddWordOutRun = {
    .before_level = nullptr,
    .after_open = [] { TVARTYP.QUITTEST = false; },
    .show_screen =
        [] {
          LOADOUTWORDDATA();
          DISPOUTWORDSCRN();
          MOVEOUTWORDCURSOR(0);
        },
    .up = [] { MOVEOUTWORDCURSOR(1); },
    .down = [] { MOVEOUTWORDCURSOR(2); },
    .left = [] { MOVEOUTWORDCURSOR(3); },
    .right = [] { MOVEOUTWORDCURSOR(4); },
    .enter = OUTWORDANSWER,
    .end_test = ENDOUTWORD,
    .end_test_first = false,
    .intermission = false,
    .pause_ms = 0,
    .after_run = nullptr,
    .tap = OddWordTap,
};

void OUTWORD() {
  RunExercise(ThisKind());
}

}  // namespace milim
