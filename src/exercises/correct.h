// CORRECT: the prize animations after a right answer.
#pragma once

#include <cstdint>

namespace milim {

void PRIZE();
void* SAVEAREA(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2);
void ANIMATEFACE();

}  // namespace milim
