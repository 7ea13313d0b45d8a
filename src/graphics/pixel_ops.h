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

// An inclusive rectangle in absolute coordinates.
struct Rect {
  int x0, y0, x1, y1;
  bool empty() const { return x1 < x0 || y1 < y0; }
  bool contains(int X, int Y) const { return X >= x0 && X <= x1 && Y >= y0 && Y <= y1; }
};

// The clip rectangle, cut to the screen, so that no clip rectangle reaches outside the buffer.
inline Rect ClipRect() {
  const auto& g = GRAPH256;
  return {std::max<int>(g.CHECK_X0, 0), std::max<int>(g.CHECK_Y0, 0),
          std::min<int>(g.CHECK_X1, kWidth - 1), std::min<int>(g.CHECK_Y1, kHeight - 1)};
}

inline Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Puts pixels for one drawing operation: takes the frame buffer, the viewport origin, the clip
// rectangle and the write mode once, then each pixel costs the clip test, the offset and the
// combine.
class PixelWriter {
 public:
  PixelWriter()
      : fb_(platform::FrameBuffer()),
        clip_(ClipRect()),
        view_x_(GRAPH256.VIEW_X0),
        view_y_(GRAPH256.VIEW_Y0),
        mode_(GRAPH256.WRITE_MODE) {}

  // Absolute screen position.
  void PutAbsolute(int X, int Y, std::uint8_t c) const {
    if (!clip_.contains(X, Y)) return;
    std::uint8_t* p = fb_ + Y * kWidth + X;
    *p = Combine(*p, c, mode_);
  }
  // Viewport coordinates, as the pixel operations take them.
  void Put(int x, int y, std::uint8_t c) const { PutAbsolute(x + view_x_, y + view_y_, c); }

  const Rect& clip() const { return clip_; }
  int view_x() const { return view_x_; }
  int view_y() const { return view_y_; }
  int mode() const { return mode_; }
  std::uint8_t* at(int X, int Y) const { return fb_ + Y * kWidth + X; }

 private:
  std::uint8_t* fb_;
  Rect clip_;
  int view_x_, view_y_, mode_;
};

// One pixel in viewport coordinates, clipped, under the current write mode.
inline void Put(int x, int y, std::uint8_t c) {
  PixelWriter().Put(x, y, c);
}
inline void PutAbsolute(int X, int Y, std::uint8_t c) {
  PixelWriter().PutAbsolute(X, Y, c);
}

// dst[i] := src[i] combined with dst[i] under `mode`, for n bytes (image rows).
void CombineBytes(std::uint8_t* dst, const std::uint8_t* src, int n, int mode);

// One row of a fill pattern, `n` pixels from `dst` on, whose first pixel lies in screen column x.
// Set bits of `bits` (bit k for columns with x mod 8 = k) are drawn in `fg`, clear ones in `bg`.
void FillPatternRow(std::uint8_t* dst, int x, int n, std::uint8_t bits, std::uint8_t fg,
                    std::uint8_t bg, int mode);

}  // namespace milim::draw
