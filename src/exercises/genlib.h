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

// The keys the exercise screens act on. An arrow or PgDn arrives as 0 and its scan code; the 0 is
// dropped like any other key, so the capital letters with the same codes act the same.
inline constexpr std::uint8_t KEY_UP = 'H';     // 72
inline constexpr std::uint8_t KEY_LEFT = 'K';   // 75
inline constexpr std::uint8_t KEY_RIGHT = 'M';  // 77
inline constexpr std::uint8_t KEY_DOWN = 'P';   // 80
inline constexpr std::uint8_t KEY_PGDN = 'Q';   // 81
// Reads keys until one of Enter, Esc, H, K, M, P, Q arrives; every other code is dropped.
std::uint8_t READCOMMANDKEY();

// Answer checking and feedback.
bool CHECKANSWER();
// After a border run: the eleven border lines in `colour`, then, once `between` is drawn (the
// smiley's circles, or nothing), the three rows inside the border cleared to the background.
void REPAINTBORDER(std::uint8_t colour, void (*between)() = nullptr);
void MESSAGE(STRINGWORD TEXT);

// Results.
void TESTRESULT();
STRINGWORD NUMTEXT(std::int16_t N);

// Vowel points under a text drawn at (X, Y).
void GRAMMER(STRINGWORD S, std::int16_t X, std::int16_t Y);

}  // namespace milim
