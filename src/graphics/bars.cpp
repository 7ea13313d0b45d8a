// Filled bars and fill rows: clipped once as a block, then walked row by row.
#include <cstring>

#include "graphics/graph256.h"
#include "graphics/pixel_ops.h"

namespace milim {

namespace {

// The block with top-left corner (x, y) in viewport coordinates and w, h extra columns and rows,
// moved to the screen and cut to the clip rectangle.
draw::Rect ClipBlock(int x, int y, int w, int h) {
  const int X = x + GRAPH256.VIEW_X0;
  const int Y = y + GRAPH256.VIEW_Y0;
  return draw::Intersect({X, Y, X + w, Y + h}, draw::ClipRect());
}

}  // namespace

void BAR(std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1) {
  if (x1 < x0 || y1 < y0) return;  // reversed corners draw nothing
  const draw::Rect r = ClipBlock(x0, y0, x1 - x0, y1 - y0);
  if (r.empty()) return;
  const auto& g = GRAPH256;
  std::uint8_t* fb = platform::FrameBuffer();
  const int w = r.x1 - r.x0 + 1;
  // A bar takes the pattern row below the screen row.
  const auto bits_of_row = [&](int Y) {
    return g.CURRENT_FILL_PATTERN[static_cast<std::size_t>((Y + 1) & 7)];
  };
  if (w == draw::kWidth && g.WRITE_MODE == NORMAL_PUT) {
    // Whole rows of one colour lie next to each other: one block when every row is plain.
    bool plain = true;
    for (int Y = r.y0; Y <= r.y1 && Y < r.y0 + 8; ++Y) plain = plain && bits_of_row(Y) == 0xFF;
    if (plain) {
      std::memset(fb + r.y0 * draw::kWidth, g.FILL_COLOR,
                  static_cast<std::size_t>((r.y1 - r.y0 + 1) * draw::kWidth));
      return;
    }
  }
  for (int Y = r.y0; Y <= r.y1; ++Y)
    draw::FillPatternRow(fb + Y * draw::kWidth + r.x0, r.x0, w, bits_of_row(Y), g.FILL_COLOR,
                         g.BKCOLOR, g.WRITE_MODE);
}

void FILL_HORIZ_LINE(std::int16_t x, std::int16_t y, std::int16_t len) {
  int X = x;
  int L = len;
  if (L < 0) {
    X += L;
    L = -L;
  }
  const draw::Rect r = ClipBlock(X, y, L, 0);
  if (r.empty()) return;
  const auto& g = GRAPH256;
  const std::uint8_t bits = g.CURRENT_FILL_PATTERN[static_cast<std::size_t>(r.y0 & 7)];
  draw::FillPatternRow(platform::FrameBuffer() + r.y0 * draw::kWidth + r.x0, r.x0, r.x1 - r.x0 + 1,
                       bits, g.FILL_COLOR, g.BKCOLOR, g.WRITE_MODE);
}

}  // namespace milim
