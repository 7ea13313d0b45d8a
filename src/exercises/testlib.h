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
