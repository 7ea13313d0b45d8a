// The high-contrast palette, computed in CIE L*a*b* (D65) from the sRGB that the registers give.
#include "platform/contrast.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/machine.h"
#include "platform/platform.h"

namespace milim::platform {

namespace {

// Lightness at or below DARK_L stays; from RAISED_FROM up it is stretched onto [RAISED_TO, 100].
constexpr double DARK_L = 12.0;
constexpr double RAISED_FROM = 25.0;
constexpr double RAISED_TO = 57.0;

struct Lab {
  double L, a, b;
};

double ToLinear(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double FromLinear(double v) {
  v = std::clamp(v, 0.0, 1.0);
  return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

constexpr double WHITE[3] = {0.95047, 1.0, 1.08883};
constexpr double EPSILON = 216.0 / 24389.0;
constexpr double KAPPA = 24389.0 / 27.0;

double LabF(double t) {
  return t > EPSILON ? std::cbrt(t) : (KAPPA * t + 16) / 116;
}
double LabFInverse(double f) {
  const double t = f * f * f;
  return t > EPSILON ? t : (116 * f - 16) / KAPPA;
}

// A register's 0..63 level as sRGB 0..1, the way the picture shows it (v << 2 | v >> 4).
double Level(std::uint8_t v) {
  return static_cast<double>((v << 2) | (v >> 4)) / 255.0;
}

Lab ToLab(const std::uint8_t* rgb) {
  const double r = ToLinear(Level(rgb[0])), g = ToLinear(Level(rgb[1])),
               b = ToLinear(Level(rgb[2]));
  const double x = 0.4124 * r + 0.3576 * g + 0.1805 * b;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = 0.0193 * r + 0.1192 * g + 0.9505 * b;
  const double fx = LabF(x / WHITE[0]), fy = LabF(y / WHITE[1]), fz = LabF(z / WHITE[2]);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Linear sRGB of a Lab colour (channels may fall outside 0..1).
void ToLinearRgb(const Lab& c, double out[3]) {
  const double fy = (c.L + 16) / 116, fx = fy + c.a / 500, fz = fy - c.b / 200;
  const double x = LabFInverse(fx) * WHITE[0], y = LabFInverse(fy) * WHITE[1],
               z = LabFInverse(fz) * WHITE[2];
  out[0] = 3.2406 * x - 1.5372 * y - 0.4986 * z;
  out[1] = -0.9689 * x + 1.8758 * y + 0.0415 * z;
  out[2] = 0.0557 * x - 0.2040 * y + 1.0570 * z;
}

bool InGamut(const Lab& c) {
  double rgb[3];
  ToLinearRgb(c, rgb);
  return std::all_of(rgb, rgb + 3, [](double v) { return v >= -1e-9 && v <= 1 + 1e-9; });
}

double RaisedLightness(double L) {
  if (L <= DARK_L) return L;
  if (L < RAISED_FROM) return DARK_L + (L - DARK_L) * (RAISED_TO - DARK_L) / (RAISED_FROM - DARK_L);
  return RAISED_TO + (L - RAISED_FROM) * (100 - RAISED_TO) / (100 - RAISED_FROM);
}

void Brighten(const std::uint8_t* in, std::uint8_t* out) {
  const Lab c = ToLab(in);
  if (c.L <= DARK_L) {
    std::memcpy(out, in, 3);
    return;
  }
  // The new lightness with the hue kept; the chroma is cut as far as the screen's gamut needs.
  Lab raised{RaisedLightness(c.L), c.a, c.b};
  if (!InGamut(raised)) {
    double lo = 0, hi = 1;
    for (int i = 0; i < 32; ++i) {
      const double mid = (lo + hi) / 2;
      (InGamut({raised.L, c.a * mid, c.b * mid}) ? lo : hi) = mid;
    }
    raised = {raised.L, c.a * lo, c.b * lo};
  }
  double rgb[3];
  ToLinearRgb(raised, rgb);
  for (int i = 0; i < 3; ++i)
    out[i] = static_cast<std::uint8_t>(std::lround(FromLinear(rgb[i]) * 63));
}

}  // namespace

Palette HighContrastPalette(const std::uint8_t* dac) {
  Palette shown{};
  for (int i = 0; i < 256; ++i) Brighten(dac + 3 * i, shown.data() + 3 * i);
  return shown;
}

void SetHighContrast(bool on) {
  machine().video.high_contrast = on;
}

bool HighContrast() {
  return machine().video.high_contrast;
}

const std::uint8_t* ShownColours() {
  const auto& video = machine().video;
  if (!video.high_contrast) return video.dac.data();
  // Computed anew only when the registers changed since the last time.
  static Palette from{}, shown{};
  static bool computed = false;
  if (!computed || from != video.dac) {
    from = video.dac;
    shown = HighContrastPalette(from.data());
    computed = true;
  }
  return shown.data();
}

}  // namespace milim::platform
