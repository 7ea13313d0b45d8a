// The vowel points drawn under a text.
#pragma once

#include <cstdint>

#include "shell/tvartyp.h"

namespace milim {

// The points that the mark codes S stand for, under a text drawn at (X, Y).
void GRAMMER(STRINGWORD S, std::int16_t X, std::int16_t Y);

}  // namespace milim
