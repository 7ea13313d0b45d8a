/*
 * Turns 8-bit sRGB levels into linear light, and from there into luminance, contrast and L*a*b*
 * distance; nothing here keeps state.
 */
#include "support/colour.h"

#include <algorithm>
#include <cmath>

namespace milim::testing {

namespace {

double Linear(std::uint8_t level) {
  const double v = level / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

}  // namespace

double RelativeLuminance(const Rgb& c) {
  return 0.2126 * Linear(c[0]) + 0.7152 * Linear(c[1]) + 0.0722 * Linear(c[2]);
}

double ContrastRatio(const Rgb& a, const Rgb& b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  // The 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

LabColour LabOf(const Rgb& c) {
  const double r = Linear(c[0]), g = Linear(c[1]), b = Linear(c[2]);
  // XYZ relative to the D65 white.
  const double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047,
                         0.2126 * r + 0.7152 * g + 0.0722 * b,
                         (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
  double f[3];
  // The cube root and the straight line meet at 216/24389, so f has no jump there. Black gives f =
  // 16/116 three times, hence L = 0.
  for (int i = 0; i < 3; ++i)
    f[i] = xyz[i] > 216.0 / 24389 ? std::cbrt(xyz[i]) : (24389.0 / 27 * xyz[i] + 16) / 116;
  return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

double ColourDifference(const Rgb& p, const Rgb& q) {
  const LabColour a = LabOf(p), b = LabOf(q);
  return std::hypot(a.L - b.L, a.a - b.a, a.b - b.b);
}

Rgb RegisterColour(const std::uint8_t* rgb63) {
  Rgb c{};
  // The top two bits are repeated at the low end to fill the range: 63 gives 252 | 3 = 255, 32
  // gives 128 | 2 = 130.
  for (int i = 0; i < 3; ++i)
    c[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((rgb63[i] << 2) | (rgb63[i] >> 4));
  return c;
}

}  // namespace milim::testing
