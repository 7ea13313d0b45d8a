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
