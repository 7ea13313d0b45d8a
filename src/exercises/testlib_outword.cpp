// The odd-word-out exercise: nine rows of five words; the pupil frames the word that does not
// belong and presses Enter.
#include <string_view>

#include "exercises/genlib.h"
#include "exercises/testlib.h"
#include "graphics/graph256.h"
#include "platform/cp862.h"
#include "platform/platform.h"
#include "shell/menus.h"
#include "shell/tvartyp.h"
#include "sound/ukol.h"

namespace milim {

TestlibState TESTLIB;

namespace {

[[maybe_unused]] const bool RESET_REGISTERED = platform::RegisterStateReset([] { TESTLIB = {}; });

constexpr int ROWS = 9;
constexpr int WORDS = 5;
constexpr auto TITLE = "ןפוד תואצוי םילימ"_cp862;              // odd words out
constexpr auto RIGHT_ANSWER = " הנוכנ הבושת *** "_cp862;       // correct answer
constexpr auto WRONG_ANSWER = " הנוכנ אל הבושת *** "_cp862;    // wrong answer
constexpr auto ALREADY_DONE = "אבה אלמ אלה ףיעסל רובע"_cp862;  // go on to the next open item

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

// The border runs round the screen one column or row a step, with a new random tone every 31
// steps.
void BorderRun() {
  int t = 1;
  for (std::int16_t s = 1; s <= 319; ++s) {
    SETCOLOR(144);
    LINE(s, 0, s, 4);
    if (s < 199) {
      LINE(0, s, 1, s);
      LINE(319, static_cast<std::int16_t>(199 - s), 318, static_cast<std::int16_t>(199 - s));
    }
    SETCOLOR(161);
    LINE(static_cast<std::int16_t>(320 - s), 196, static_cast<std::int16_t>(320 - s), 199);
    platform::Delay(3);
    if (t == 30) platform::Sound(static_cast<std::uint16_t>(180 + platform::Random(300)));
    if (++t > 31) t = 1;
  }
}

}  // namespace

void DrawNumberedLine(int i, const TWOWORD& line) {
  ANYSTR number(" .");
  number += static_cast<char>('0' + i);
  OUTTEXTXY(305, LineY(i), number);
  OUTTEXTXY(280, LineY(i), line.BASEWORD);
  GRAMMER(line.GBASE, 280, LineY(i));
}

void DISPOUTWORDSCRN() {
  // No colour is set between the rows: the first row takes the colour the border leaves, the
  // others the colour the vowel points leave.
  GRECTANGLE();
  OUTTEXTXY(200, 10, ANYSTR(TITLE.view()));
  for (int i = 1; i <= ROWS; ++i) DrawNumberedLine(i, TESTLIB.OUTROWS[i]);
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
  if (CHECKOUTWORD()) {
    BorderRun();
    platform::NoSound();
    row.DONE = true;
    KOLVAR.IDBR = static_cast<std::int16_t>(2 + platform::Random(4));
    KOL(KOLVAR.IDBR);
    MESSAGE(RIGHT_ANSWER.view());
    ++TVARTYP.GOODANSWER;
    ++TVARTYP.ANSWERNUM;
    SETCOLOR(145);
    OUTTEXTXY(313, LineY(r), ANYSTR("*"));
    RepaintBorder(14);
    SETCOLOR(133);
  } else {
    MESSAGE(WRONG_ANSWER.view());
    KOLVAR.IDBR = 6;
    KOL(6);
    ++TVARTYP.ANSWERNUM;
  }
}

void ENDOUTWORD(bool& MORE) {
  bool all = true;
  for (int i = 1; i <= ROWS; ++i) all = all && TESTLIB.OUTROWS[i].DONE;
  MORE = MORE && !all;
}

void OUTWORD() {
  GETTESTLEVEL();
  if (!OpenTestFile("OutW", ROW_SCREEN_LINES)) {
    // The missing-file screen was shown: no screens, nothing counted.
    TVARTYP.QUITTEST = false;
    return;
  }
  TVARTYP.QUITTEST = false;
  while (!TVARTYP.QUITTEST && !TVARTYP.FILEPTR.Eof()) {
    CLEARVIEWPORT();
    LOADOUTWORDDATA();
    DISPOUTWORDSCRN();
    MOVEOUTWORDCURSOR(0);
    bool more = true;
    while (more) {
      switch (ReadCommandKey()) {
        case KEY_UP:
          MOVEOUTWORDCURSOR(1);
          break;
        case KEY_DOWN:
          MOVEOUTWORDCURSOR(2);
          break;
        case KEY_LEFT:
          MOVEOUTWORDCURSOR(3);
          break;
        case KEY_RIGHT:
          MOVEOUTWORDCURSOR(4);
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
          OUTWORDANSWER();
          break;
        default:
          break;
      }
      ENDOUTWORD(more);
    }
  }
  TESTRESULT();
  TVARTYP.FILEPTR.Close();
}

}  // namespace milim
