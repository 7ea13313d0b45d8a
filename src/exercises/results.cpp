// The results screen at the end of an exercise run, and the numbers on it.
#include "exercises/results.h"

#include <cmath>

#include "exercises/genlib.h"
#include "exercises/genlib_texts.h"
#include "exercises/run_record.h"
#include "graphics/graph256.h"
#include "platform/platform.h"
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
  TextAt(205, 15, txt::RES_TITLE);
  TextAt(280, 30, txt::RES_TOTAL);
  OUTTEXTXY(140, 30, NUMTEXT(T.ANSWERNUM));
  TextAt(280, 50, txt::RES_CORRECT);
  OUTTEXTXY(90, 50, NUMTEXT(T.GOODANSWER));
  TextAt(280, 70, txt::RES_SCORE);
  OUTTEXTXY(170, 70, NUMTEXT(static_cast<std::int16_t>(ScoreOf(T.GOODANSWER, T.ANSWERNUM))));
  TextAt(280, 100, txt::RES_PRESSKEY);
  ShowRecordNote();
  platform::ReadKey();
  CLEARVIEWPORT();
  T.IPTM = 2;
  DISPLAYFIRSTSCREEN();
}

}  // namespace milim
