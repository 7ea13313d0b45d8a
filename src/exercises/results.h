// The results screen at the end of an exercise run.
#pragma once

#include <cstdint>

#include "shell/tvartyp.h"

namespace milim {

void TESTRESULT();
// The score TESTRESULT shows for `right` right answers out of `answers` (more than 0): per cent,
// rounded to the nearest whole number, halves away from zero.
int ScoreOf(int right, int answers);
STRINGWORD NUMTEXT(std::int16_t N);

}  // namespace milim
