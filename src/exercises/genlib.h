// GENLIB: the screen set-up, the exercise data files, the matching exercise run, the answer
// check, the results screen and the vowel points.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/tvartyp.h"

namespace milim {

void INITGRAPHSCREEN();
void GRECTANGLE();

// Exercise data files.
void LOADTESTDATA();
void LOADOUTWORDDATA();
// The name of the data file: PREFIX, the level digit TESTLEVEL, ".Txt".
STRINGWORD TESTFILENAME(std::string_view PREFIX);
// Opens the data file of the running exercise in FILEPTR. When it cannot be opened, shows the
// missing-file screen until a key is pressed and returns false: the run then has no screens.
bool OPENTESTFILE(std::string_view PREFIX);
// The missing-file screen: border, a line saying that the exercise file is missing and the
// file's name below it; returns after one key (both codes of an extended key).
void MISSINGFILESCREEN(const STRINGWORD& NAME);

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
