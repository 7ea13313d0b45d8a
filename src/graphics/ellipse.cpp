// Ellipse, circle and arc outlines, put pixel by pixel in WORK_COLOR.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "graphics/graph256.h"
#include "graphics/pixel_ops.h"

namespace milim {

namespace {

// Walks one quadrant of the outline with horizontal semi-axis a and vertical semi-axis b,
// from (0, b) to (a, 0), visiting each offset (XX, YY) once. The error terms are kept in 64
// bits so that large radii cannot overflow them.
template <typename Visit>
void QuadrantWalk(std::int64_t a, std::int64_t b, Visit visit) {
  std::int64_t XX = 0;
  std::int64_t YY = b;
  const std::int64_t X_RAD = 2 * a * a;
  const std::int64_t Y_RAD = 2 * b * b;
  std::int64_t X_ZL = 1;
  std::int64_t Y_ZL = b * X_RAD - 1;
  std::int64_t COUNT = Y_ZL / 2;
  while (YY >= 0) {
    visit(static_cast<int>(XX), static_cast<int>(YY));
    if (COUNT >= 0) {
      X_ZL += Y_RAD;
      COUNT -= X_ZL + 1;
      ++XX;
    }
    if (COUNT < 0) {
      Y_ZL -= X_RAD;
      COUNT += Y_ZL - 1;
      --YY;
    }
  }
}

constexpr double kPi = std::numbers::pi;

double Radians(unsigned degrees) {
  return degrees * 2.0 * kPi / 360.0;
}

}  // namespace

void ELLIPSE(std::int16_t X, std::int16_t Y, std::uint16_t RADIUS1, std::uint16_t RADIUS2) {
  if (RADIUS1 == 0 || RADIUS2 == 0) return;
  const std::uint8_t c = GRAPH256.WORK_COLOR;
  const draw::PixelWriter w;
  QuadrantWalk(RADIUS1, RADIUS2, [&](int XX, int YY) {
    // Points on an axis are put once, the others in four mirrored copies: each exactly once,
    // which keeps XOR_PUT outlines clean.
    w.Put(X - XX, Y - YY, c);
    w.Put(X + XX, Y + YY, c);
    if (XX != 0 && YY != 0) {
      w.Put(X - XX, Y + YY, c);
      w.Put(X + XX, Y - YY, c);
    }
  });
}

void CIRCLE(std::int16_t X, std::int16_t Y, std::uint16_t RADIUS) {
  // Corrects for the pixels of the 320x200 screen, which are taller than wide.
  const auto vertical = static_cast<std::uint16_t>(
      static_cast<std::uint16_t>(RADIUS * GRAPH256.ASPECT_Y) / GRAPH256.ASPECT_X);
  ELLIPSE(X, Y, RADIUS, vertical);
}

void ARC(std::int16_t X, std::int16_t Y, std::uint16_t RADIUS1, std::uint16_t RADIUS2,
         std::uint16_t ANGLE1, std::uint16_t ANGLENUM) {
  ANGLE1 %= 360;
  if (RADIUS1 == 0 || RADIUS2 == 0 || ANGLENUM == 0) return;
  const double ANG1 = Radians(ANGLE1);
  const double ANG2 = ANGLENUM * 2.0 * kPi / 360.0 + ANG1;
  const auto ANGLE2 = static_cast<std::uint16_t>(ANGLE1 + ANGLENUM);
  if (ANGLE2 > 360) {
    // The arc crosses 0 degrees: the part from 0 on, then the part up to 360.
    ARC(X, Y, RADIUS1, RADIUS2, 0, static_cast<std::uint16_t>(ANGLE2 - 360));
    ARC(X, Y, RADIUS1, RADIUS2, ANGLE1, static_cast<std::uint16_t>(360 - ANGLE1));
    return;
  }
  const std::uint8_t c = GRAPH256.WORK_COLOR;
  const draw::PixelWriter w;
  const auto within = [&](double t) { return ANG1 <= t && t <= ANG2; };
  QuadrantWalk(RADIUS1, RADIUS2, [&](int XX, int YY) {
    if (XX == 0) {
      if (ANGLE1 <= 270 && 270 <= ANGLE2) w.Put(X, Y + YY, c);
      if (ANGLE1 <= 90 && 90 <= ANGLE2) w.Put(X, Y - YY, c);
    } else if (YY == 0) {
      if (ANGLE1 == 0 || ANGLE2 == 360) w.Put(X + XX, Y, c);
      if (ANGLE1 <= 180 && 180 <= ANGLE2) w.Put(X - XX, Y, c);
    } else {
      // The angle of the pixel offset itself (screen y grows downwards, angles upwards).
      const double t = std::atan(static_cast<double>(YY) / XX);
      if (within(t)) w.Put(X + XX, Y - YY, c);
      if (within(kPi - t)) w.Put(X - XX, Y - YY, c);
      if (within(kPi + t)) w.Put(X - XX, Y + YY, c);
      if (within(2 * kPi - t)) w.Put(X + XX, Y + YY, c);
    }
  });
}

}  // namespace milim
