// What the drawing operations share: how a colour combines with the screen byte under a write
// mode, the pixel clip test, and the clip rectangle as a block operation uses it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "graphics/graph256.h"
#include "platform/platform.h"

namespace milim::draw {

inline constexpr int kWidth = platform::SCREEN_WIDTH;
inline constexpr int kHeight = platform::SCREEN_HEIGHT;

// The byte that replaces p when colour c is put under write mode `mode`. An unknown mode puts c.
inline std::uint8_t Combine(std::uint8_t p, std::uint8_t c, int mode) {
  switch (mode) {
    case XOR_PUT:
      return static_cast<std::uint8_t>(p ^ c);
    case OR_PUT:
      return static_cast<std::uint8_t>(p | c);
    case AND_PUT:
      return static_cast<std::uint8_t>(p & c);
    case NOT_PUT:
      return static_cast<std::uint8_t>(~c);
    case GAME_PUT:
      return c == 0 ? p : c;
    default:
      return c;
  }
}

// Whether absolute position (X, Y) lies in the clip rectangle. The frame buffer's own bounds are
// tested as well, so a clip rectangle larger than the screen never reaches outside the buffer.
inline bool InClip(int X, int Y) {
  const auto& g = GRAPH256;
  return X >= g.CHECK_X0 && X <= g.CHECK_X1 && Y >= g.CHECK_Y0 && Y <= g.CHECK_Y1 &&
         static_cast<unsigned>(X) < static_cast<unsigned>(kWidth) &&
         static_cast<unsigned>(Y) < static_cast<unsigned>(kHeight);
}

// Puts colour c at absolute position (X, Y), clipped, under the current write mode.
inline void PutAbsolute(int X, int Y, std::uint8_t c) {
  if (!InClip(X, Y)) return;
  std::uint8_t* p = platform::FrameBuffer() + Y * kWidth + X;
  *p = Combine(*p, c, GRAPH256.WRITE_MODE);
}

// Viewport coordinates, as the pixel operations take them (in int, so nothing wraps).
inline void Put(int x, int y, std::uint8_t c) {
  PutAbsolute(x + GRAPH256.VIEW_X0, y + GRAPH256.VIEW_Y0, c);
}

// An inclusive rectangle in absolute coordinates.
struct Rect {
  int x0, y0, x1, y1;
  bool empty() const { return x1 < x0 || y1 < y0; }
};

// The clip rectangle, cut to the screen.
inline Rect ClipRect() {
  const auto& g = GRAPH256;
  return {std::max<int>(g.CHECK_X0, 0), std::max<int>(g.CHECK_Y0, 0),
          std::min<int>(g.CHECK_X1, kWidth - 1), std::min<int>(g.CHECK_Y1, kHeight - 1)};
}

inline Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// One row of a fill pattern, `n` pixels from `dst` on, whose first pixel lies in screen column x.
// Set bits of `bits` (bit k for columns with x mod 8 = k) are drawn in `fg`, clear ones in `bg`.
void FillPatternRow(std::uint8_t* dst, int x, int n, std::uint8_t bits, std::uint8_t fg,
                    std::uint8_t bg, int mode);

}  // namespace milim::draw
