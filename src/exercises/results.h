// The results screen at the end of an exercise run.
#pragma once

#include <cstdint>

#include "shell/tvartyp.h"

namespace milim {

void TESTRESULT();
STRINGWORD NUMTEXT(std::int16_t N);

}  // namespace milim
