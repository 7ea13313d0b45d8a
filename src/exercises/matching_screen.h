// The matching screen: five items over the bank of nine words, their cursors and the bridge
// drawn between them.
#pragma once

#include <cstdint>

#include "shell/tvartyp.h"

namespace milim {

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
