// GENLIB: the screen set-up, the exercise data files, the matching exercise run, the answer
// check, the results screen and the vowel points.
#pragma once

#include <cstdint>

#include "shell/tvartyp.h"

namespace milim {

void INITGRAPHSCREEN();
void GRECTANGLE();

// Exercise data files.
void LOADTESTDATA();
void LOADOUTWORDDATA();

// The matching exercise run and the pieces the other exercises share.
void DOTEST();
void DISPLAYTESTSCRN();
void GETTESTCURSORCOORD();
void MOVETESTCURSOR(std::int16_t D);
void ENDTEST(bool& MORE);
void GETBANKCURSORCOORD();
void MOVEBANKCURSOR(std::int16_t D);
void DRAWCURSOR(FRAME F, std::int16_t A);
void DRAWMIF();
void MIFUP(std::int16_t A);
void MIFDOWN(std::int16_t A);
void ARC1(std::int16_t X, std::int16_t Y, std::int16_t ANGLE1, std::int16_t ANGLENUM,
          std::int16_t RADIUS);
void DISPBANKDATA();

// Answer checking and feedback.
bool CHECKANSWER();
void MESSAGE(STRINGWORD TEXT);

// Results.
void TESTRESULT();
STRINGWORD NUMTEXT(std::int16_t N);

// Vowel points under a text drawn at (X, Y).
void GRAMMER(STRINGWORD S, std::int16_t X, std::int16_t Y);

}  // namespace milim
