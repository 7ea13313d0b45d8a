// The targets of taps on the exercise screens, from the places the screens draw their texts at.
#include "exercises/screen_targets.h"

#include "exercises/classroom_screen.h"
#include "exercises/exercise_run.h"
#include "exercises/genlib.h"
#include "exercises/testlib.h"
#include "shell/tvartyp.h"

namespace milim {

namespace {

// A word's target: its cells and MARGIN columns on each side (words a blank apart meet without
// overlapping), from MARGIN rows above its line down to where the target of the line below
// begins (the screens' lines are WY rows apart), which holds its vowel points.
constexpr int MARGIN = 4;
constexpr int CELL = 8;

struct Box {
  int left, top, right, bottom;
  bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The target of the columns left..right of a line whose top row is y.
Box WordBox(int left, int right, int y) {
  return {left - MARGIN, y - MARGIN, right + MARGIN, y - MARGIN + WY - 1};
}

// The target of n characters placed by their right end at x on a line whose top row is y.
Box TextBox(int x, int y, int n) {
  return WordBox(x - CELL * n, x - 1, y);
}

// The item lines of the matching and sentence screens: the text placed at 280, its number " .p"
// at 305.
constexpr int TEXT_RIGHT = 280, NUMBER_RIGHT = 305, NUMBER_CELLS = 3;

Box LineBox(int y, const STRINGWORD& text) {
  Box b = TextBox(TEXT_RIGHT, y, text.length());
  b.right = TextBox(NUMBER_RIGHT, y, NUMBER_CELLS).right;
  return b;
}

// PgDn and Esc, at the foot of every screen.
std::uint8_t FootTap(int x, int y) {
  const COORDINATES p = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
  if (Presses(EXIT_BUTTON, p)) return ESC;
  if (Presses(NEXT_SCREEN_BUTTON, p)) return KEY_PGDN;
  return 0;
}

// A bank word: the bank cursor goes to it, and Enter answers.
std::uint8_t BankTap(int x, int y) {
  auto& T = TVARTYP;
  for (int k = 1; k <= 9; ++k) {
    const STRINGWORD& word = T.BANKDATA[k].WRD;
    if (word.empty() || !TextBox(BankX(k), BankY(k), word.length()).Holds(x, y)) continue;
    if (k != T.BANKDATAPTR) MOVEBANKCURSOR(static_cast<std::int16_t>(k - T.BANKDATAPTR));
    return ENTER;
  }
  return 0;
}

}  // namespace

std::uint8_t MatchingTap(std::int16_t x, std::int16_t y) {
  if (const std::uint8_t foot = FootTap(x, y)) return foot;
  auto& T = TVARTYP;
  // The blank of an item: thirteen cells ending at column 119.
  constexpr int BLANK_RIGHT = 120, BLANK_CELLS = 13;
  for (int p = 1; p <= 5; ++p) {
    const int line_y = ItemY(p);
    if (!LineBox(line_y, T.TESTDATA[p].BASEWORD).Holds(x, y) &&
        !TextBox(BLANK_RIGHT, line_y, BLANK_CELLS).Holds(x, y))
      continue;
    if (p != T.TESTDATAPTR) MOVETESTCURSOR(static_cast<std::int16_t>(p - T.TESTDATAPTR));
    return 0;
  }
  return BankTap(x, y);
}

std::uint8_t SentenceTap(std::int16_t x, std::int16_t y) {
  if (const std::uint8_t foot = FootTap(x, y)) return foot;
  auto& T = TVARTYP;
  for (int p = 1; p <= 5; ++p) {
    if (!LineBox(LineY(p), T.TESTDATA[p].BASEWORD).Holds(x, y)) continue;
    if (p != T.TESTDATAPTR) MOVESENTCURSOR(static_cast<std::int16_t>(p - T.TESTDATAPTR));
    return 0;
  }
  return BankTap(x, y);
}

std::uint8_t OddWordTap(std::int16_t x, std::int16_t y) {
  if (const std::uint8_t foot = FootTap(x, y)) return foot;
  constexpr int ROWS = 9, WORDS = 5;
  for (int r = 1; r <= ROWS; ++r)
    for (int k = 1; k <= WORDS; ++k) {
      const FRAME cells = WordCells(r, k);
      if (cells.TOPLEFT.X > cells.BOTTOMRIGHT.X) continue;  // the row has no such word
      if (!WordBox(cells.TOPLEFT.X, cells.BOTTOMRIGHT.X, cells.TOPLEFT.Y).Holds(x, y)) continue;
      PlaceOutwordCursor(static_cast<std::int16_t>(r), static_cast<std::int16_t>(k));
      return ENTER;
    }
  return 0;
}

}  // namespace milim
