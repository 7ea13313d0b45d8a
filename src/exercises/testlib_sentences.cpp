// The sentence-completion exercise: five sentences with a blank each and the word bank of the
// matching exercises; a right word is written into its sentence's blank.
#include "exercises/exercise_run.h"
#include "exercises/genlib.h"
#include "exercises/screen_targets.h"
#include "exercises/testlib.h"
#include "graphics/graph256.h"
#include "platform/platform.h"
#include "shell/tvartyp.h"

namespace milim {

namespace {

constexpr int SENTENCES = 5;
constexpr std::uint8_t HIGHLIGHT = 12;
constexpr std::uint32_t PAUSE_MS = 1000;

const kinds::ExerciseKind& ThisKind() {
  return kinds::Of(kinds::Kind::kSentences);
}

// Draws sentence t in the current colour, with its marks, and its filled word once it is done.
void DrawSentence(int t) {
  const TWOWORD& item = TVARTYP.TESTDATA[t];
  OUTTEXTXY(280, LineY(t), item.BASEWORD);
  GRAMMER(item.GBASE, 280, LineY(t), {item.BASEWORD.view(), item.base_points.view()});
  if (item.DONE) SHOWFILLEDWORD();
}

}  // namespace

void DISPSENTSCRN() {
  // No colour is set between the sentences: the first takes the colour the border leaves, the
  // others the colour the vowel points leave.
  GRECTANGLE();
  OUTTEXTXY(205, 10, ANYSTR(ThisKind().title));
  for (int i = 1; i <= SENTENCES; ++i) DrawNumberedLine(i, TVARTYP.TESTDATA[i]);
  DISPBANKDATA();
}

void MOVESENTCURSOR(std::int16_t D) {
  // The sentence losing the highlight is redrawn in whatever colour the last action left.
  DrawSentence(TVARTYP.TESTDATAPTR);
  SETCOLOR(HIGHLIGHT);
  TVARTYP.TESTDATAPTR = static_cast<std::int16_t>(TVARTYP.TESTDATAPTR + D);
  if (TVARTYP.TESTDATAPTR > SENTENCES) TVARTYP.TESTDATAPTR = 1;
  if (TVARTYP.TESTDATAPTR < 1) TVARTYP.TESTDATAPTR = SENTENCES;
  DrawSentence(TVARTYP.TESTDATAPTR);
  SETCOLOR(146);
}

// The word's right end meets the right end of the first run of underscores, where reading of
// the blank begins. A sentence without a blank gets its word after its end in reading order,
// just left of the text, so that no part of the sentence is covered.
void SHOWFILLEDWORD() {
  const int t = TVARTYP.TESTDATAPTR;
  const TWOWORD& item = TVARTYP.TESTDATA[t];
  const STRINGWORD& s = item.BASEWORD;
  const int l = s.length();
  int i = 1;
  while (i <= l && s[i] != '_') ++i;
  const bool blank = i <= l;
  while (i <= l && s[i] == '_') ++i;
  const std::int16_t x = static_cast<std::int16_t>(blank ? 280 - 8 * (l - i + 1) : 280 - 8 * l);
  SETCOLOR(HIGHLIGHT);
  OUTTEXTXY(x, LineY(t), item.FITWORD);
  GRAMMER(item.GFIT, x, LineY(t), {item.FITWORD.view(), item.fit_points.view()});
}

void FILLWORDINSENT() {
  SHOWFILLEDWORD();
  TVARTYP.TESTDATA[TVARTYP.TESTDATAPTR].DONE = true;
}

void ENDSENTENCES(bool& MORE) {
  bool all = true;
  for (int i = 1; i <= SENTENCES; ++i) all = all && TVARTYP.TESTDATA[i].DONE;
  MORE = MORE && !all;
}

// Sentence completion in the shared run loop: the smiley's switch SWIZ is 2 for the whole run
// (the border runs of its answers have no eyes to blink), no end test before the first key, and
// every screen, Esc included, ends with a pause of a second before the intermission.
constinit const ExerciseRun kSentenceRun = {
    .before_level = nullptr,
    .after_open =
        [] {
          TVARTYP.SWIZ = 2;
          TVARTYP.QUITTEST = false;
          TVARTYP.TESTDATAPTR = 1;
        },
    .show_screen =
        [] {
          LOADTESTDATA();
          DISPSENTSCRN();
          MOVEBANKCURSOR(0);
          MOVESENTCURSOR(0);
        },
    .up = [] { MOVESENTCURSOR(-1); },
    .down = [] { MOVESENTCURSOR(+1); },
    .left = [] { MOVEBANKCURSOR(+1); },
    .right = [] { MOVEBANKCURSOR(-1); },
    .enter =
        [] {
          if (CHECKANSWER()) FILLWORDINSENT();
        },
    .end_test = ENDSENTENCES,
    .end_test_first = false,
    .intermission = true,
    .pause_ms = PAUSE_MS,
    .after_run = [] { TVARTYP.SWIZ = 1; },
    .tap = SentenceTap,
};

void COMPSENTENCES() {
  RunExercise(ThisKind());
}

}  // namespace milim
