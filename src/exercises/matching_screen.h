// The matching screen: five items over the bank of nine words, their cursors and the bridge
// drawn between them.
#pragma once

#include <cstdint>

#include "shell/tvartyp.h"

namespace milim {

// Where the matching screen draws: the top row of item p's line, and the right end and top row
// of the word in bank slot k (texts are placed by their right end).
std::int16_t ItemY(int p);
std::int16_t BankX(int k);
std::int16_t BankY(int k);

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

}  // namespace milim
