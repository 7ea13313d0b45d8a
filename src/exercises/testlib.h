// TESTLIB: the odd-word-out and sentence-completion exercises.
#pragma once

#include <cstdint>

#include "shell/tvartyp.h"

namespace milim {

struct TestlibState {
  Array1<TWOWORD, 9> OUTROWS;
  std::int16_t ROWPTR = 1;
  std::int16_t WORDPTR = 1;
};
extern TestlibState TESTLIB;

// The top row of line i (1-based) of the odd-word-out and sentence screens.
inline std::int16_t LineY(int i) {
  return static_cast<std::int16_t>(18 * i + 12);
}
// Line i of those screens in the current colour: its number " .i", its text and its marks.
void DrawNumberedLine(int i, const TWOWORD& line);

void OUTWORD();
void DISPOUTWORDSCRN();
void GETOUTWORDCURSOR();
void MOVEOUTWORDCURSOR(std::int16_t T);
// The cells of word `word` (1..5, in reading order) of row `row` as drawn: its first and last
// letter's columns, the line's eight rows. Left beyond right when the row has no such word.
FRAME WordCells(int row, int word);
// The cursor straight to word `word` of row `row` (a tap), erased where it was.
void PlaceOutwordCursor(std::int16_t row, std::int16_t word);
bool CHECKOUTWORD();
void OUTWORDANSWER();
void ENDOUTWORD(bool& MORE);

void COMPSENTENCES();
void DISPSENTSCRN();
void MOVESENTCURSOR(std::int16_t D);
void SHOWFILLEDWORD();
void FILLWORDINSENT();
void ENDSENTENCES(bool& MORE);

}  // namespace milim
