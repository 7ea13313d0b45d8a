// The results screen at the end of an exercise run, and the numbers on it.
#include "exercises/results.h"

#include <cmath>

#include "exercises/classroom_run.h"
#include "exercises/classroom_screen.h"
#include "exercises/genlib.h"
#include "exercises/genlib_texts.h"
#include "exercises/run_record.h"
#include "graphics/graph256.h"
#include "platform/platform.h"
#include "shell/classroom.h"
#include "shell/intermission.h"

namespace milim {

namespace {

void TextAt(std::int16_t x, std::int16_t y, std::string_view text) {
  OUTTEXTXY(x, y, ANYSTR(text));
}

}  // namespace

int ScoreOf(int right, int answers) {
  return static_cast<int>(std::round(static_cast<double>(right) / answers * 100.0));
}

STRINGWORD NUMTEXT(std::int16_t N) {
  // Decimal digits without leading zeros, the single digit 0 for zero; every digit is shown,
  // however many there are.
  STRINGWORD out;
  int n = N;
  if (n < 0) {
    out += '-';
    n = -n;
  }
  char digits[8];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (count > 0) out += digits[--count];
  return out;
}

void TESTRESULT() {
  auto& T = TVARTYP;
  if (T.ANSWERNUM <= 0) return;
  CLEARVIEWPORT();
  GRECTANGLE();  // leaves colour 142, the colour of the whole screen
  namespace txt = genlib_texts;
  // The classroom mode names the game and the level in the title, and after the right answers
  // tells the entries left without an answer; the score and the prompt come a line lower.
  const bool classroom = ClassroomMode();
  const std::int16_t below = classroom ? 20 : 0;
  if (classroom)
    DrawResultsTitle(15);
  else
    TextAt(205, 15, txt::RES_TITLE);
  TextAt(280, 30, txt::RES_TOTAL);
  OUTTEXTXY(140, 30, NUMTEXT(T.ANSWERNUM));
  TextAt(280, 50, txt::RES_CORRECT);
  OUTTEXTXY(90, 50, NUMTEXT(T.GOODANSWER));
  if (classroom) DrawUnansweredLine(70, ClassroomRun().unanswered);
  const auto score_y = static_cast<std::int16_t>(70 + below);
  TextAt(280, score_y, txt::RES_SCORE);
  OUTTEXTXY(170, score_y, NUMTEXT(static_cast<std::int16_t>(ScoreOf(T.GOODANSWER, T.ANSWERNUM))));
  TextAt(280, static_cast<std::int16_t>(100 + below), txt::RES_PRESSKEY);
  ShowRecordNote();
  ReadKeyOrTap();
  CLEARVIEWPORT();
  T.IPTM = 2;
  DISPLAYFIRSTSCREEN();
}

}  // namespace milim
