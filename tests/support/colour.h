// Measuring colours as a reader sees them: the contrast ratio of text against its background
// (relative luminance, as the usual guidelines for text define it) and CIE L*a*b* with the CIE
// 1976 colour difference. Colours are 8-bit sRGB.
#pragma once

#include <array>
#include <cstdint>

namespace milim::testing {

using Rgb = std::array<std::uint8_t, 3>;
struct LabColour {
  double L = 0, a = 0, b = 0;
};

double RelativeLuminance(const Rgb& c);
// From 1:1 (the same luminance) to 21:1 (black and white).
double ContrastRatio(const Rgb& a, const Rgb& b);
LabColour LabOf(const Rgb& c);
// Delta E (CIE 1976): about 2 is just seen side by side, 20 plain at a glance.
double ColourDifference(const Rgb& p, const Rgb& q);
// A colour register's 0..63 levels as the screen shows them in 8 bits.
Rgb RegisterColour(const std::uint8_t* rgb63);

}  // namespace milim::testing
