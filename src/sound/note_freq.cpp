// The speaker's frequency table and the 6-byte real.
#include <cmath>

#include "sound/soundb.h"

namespace milim {

namespace {
std::array<std::uint16_t, 128> MakeNoteFreq() {
  std::array<std::uint16_t, 128> f{};
  for (int n = 0; n < 128; ++n)
    f[n] = static_cast<std::uint16_t>(std::floor(440.0 * std::pow(2.0, (n - 57) / 12.0)));
  // Three entries of the table are held slightly lower.
  f[21] = 54;
  f[33] = 109;
  f[45] = 219;
  return f;
}
}  // namespace

const std::array<std::uint16_t, 128> NOTE_FREQ = MakeNoteFreq();

double Real48(const std::uint8_t* bytes) {
  const int e = bytes[0];
  if (e == 0) return 0.0;
  std::uint64_t f = 0;
  for (int i = 4; i >= 1; --i) f = (f << 8) | bytes[i];
  f |= static_cast<std::uint64_t>(bytes[5] & 0x7F) << 32;
  const double value = std::ldexp(1.0 + std::ldexp(static_cast<double>(f), -39), e - 129);
  return (bytes[5] & 0x80) ? -value : value;
}

}  // namespace milim
