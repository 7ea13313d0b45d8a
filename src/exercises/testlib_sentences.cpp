// The sentence-completion exercise: five sentences with a blank each and the word bank of the
// matching exercises; a right word is written into its sentence's blank.
#include "exercises/genlib.h"
#include "exercises/testlib.h"
#include "graphics/graph256.h"
#include "platform/cp862.h"
#include "platform/platform.h"
#include "shell/intermission.h"
#include "shell/menus.h"
#include "shell/tvartyp.h"

namespace milim {

namespace {

constexpr int SENTENCES = 5;
constexpr auto TITLE = "םיטפשמ  תמלשה"_cp862;  // sentence completion
constexpr std::uint8_t HIGHLIGHT = 12;
constexpr std::uint32_t PAUSE_MS = 1000;

// Draws sentence t in the current colour, with its marks, and its filled word once it is done.
void DrawSentence(int t) {
  const TWOWORD& item = TVARTYP.TESTDATA[t];
  OUTTEXTXY(280, LineY(t), item.BASEWORD);
  GRAMMER(item.GBASE, 280, LineY(t));
  if (item.DONE) SHOWFILLEDWORD();
}

}  // namespace

void DISPSENTSCRN() {
  // No colour is set between the sentences: the first takes the colour the border leaves, the
  // others the colour the vowel points leave.
  GRECTANGLE();
  OUTTEXTXY(205, 10, ANYSTR(TITLE.view()));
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
  GRAMMER(item.GFIT, x, LineY(t));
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

void COMPSENTENCES() {
  GETTESTLEVEL();
  if (!OpenTestFile("CompS")) {
    // The missing-file screen was shown: no screens, nothing counted.
    TVARTYP.QUITTEST = false;
    return;
  }
  TVARTYP.SWIZ = 2;
  TVARTYP.QUITTEST = false;
  TVARTYP.TESTDATAPTR = 1;
  while (!TVARTYP.QUITTEST && !TVARTYP.FILEPTR.Eof()) {
    CLEARVIEWPORT();
    LOADTESTDATA();
    DISPSENTSCRN();
    MOVEBANKCURSOR(0);
    MOVESENTCURSOR(0);
    bool more = true;
    while (more) {
      switch (ReadCommandKey()) {
        case KEY_UP:
          MOVESENTCURSOR(-1);
          break;
        case KEY_DOWN:
          MOVESENTCURSOR(+1);
          break;
        case KEY_LEFT:
          MOVEBANKCURSOR(+1);
          break;
        case KEY_RIGHT:
          MOVEBANKCURSOR(-1);
          break;
        case KEY_PGDN:
          more = false;
          TVARTYP.QUITTEST = false;
          break;
        case ESC:
          more = false;
          TVARTYP.QUITTEST = true;
          break;
        case ENTER:
          if (CHECKANSWER()) FILLWORDINSENT();
          break;
        default:
          break;
      }
      ENDSENTENCES(more);
    }
    // However the screen ended, Esc included: a pause, then the intermission.
    platform::Delay(PAUSE_MS);
    CLEARVIEWPORT();
    TVARTYP.IPTM = 2;
    DISPLAYFIRSTSCREEN();
  }
  TESTRESULT();
  TVARTYP.FILEPTR.Close();
  TVARTYP.SWIZ = 1;
}

}  // namespace milim
