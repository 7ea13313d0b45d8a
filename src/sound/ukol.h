// UKOL and KOLVAR: the one-bit voice clips.
#pragma once

#include <cstdint>

namespace milim {

struct KolvarState {
  std::uint8_t SWRM = '3';  // '3' no clips, '1' the PC speaker, else the parallel-port device
  std::int16_t KOLSW1 = 0;
  std::int16_t IDBR = 0;
};
extern KolvarState KOLVAR;

void KOL(std::int16_t N);

}  // namespace milim
