// Answer checking and its feedback: the running border, the messages, the prize.
#pragma once

#include <cstdint>

#include "shell/tvartyp.h"

namespace milim {

bool CHECKANSWER();
// After a border run: the eleven border lines in `colour`, then, once `between` is drawn (the
// smiley's circles, or nothing), the three rows inside the border cleared to the background.
void RepaintBorder(std::uint8_t colour, void (*between)() = nullptr);
void MESSAGE(STRINGWORD TEXT);

}  // namespace milim
