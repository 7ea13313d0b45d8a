// Single pixels, patterned lines, rectangle outlines and polygons.
#include <cstdlib>

#include "graphics/graph256.h"
#include "graphics/pixel_ops.h"

namespace milim {

namespace {

void PutLinePixel(const draw::PixelWriter& w, int x, int y) {
  auto& g = GRAPH256;
  const unsigned bit = static_cast<std::uint32_t>(g.CURRENT_LINE_COUNTER) & 15u;
  const std::uint8_t colour = (g.CURRENT_LINE_PATTERN >> bit) & 1u ? g.WORK_COLOR : g.BKCOLOR;
  w.Put(x, y, colour);
  // The pattern runs on from pixel to pixel, clipped or not.
  g.CURRENT_LINE_COUNTER =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(g.CURRENT_LINE_COUNTER) + 1u);
}

// One error term; each pass puts one pixel and steps x, y or both.
void Line(int x0, int y0, int x1, int y1) {
  const int dx = std::abs(x1 - x0);
  const int sx = x1 >= x0 ? 1 : -1;
  const int dy = std::abs(y1 - y0);
  const int sy = y1 >= y0 ? 1 : -1;
  int e = -((dx + 1) / 2);
  int x = x0;
  int y = y0;
  const draw::PixelWriter w;
  for (;;) {
    PutLinePixel(w, x, y);
    if (x == x1 && y == y1) return;
    if (e < 0) {
      x += sx;
      e += dy;
    }
    if (e >= 0 && y != y1) {
      y += sy;
      e -= dx;
    }
  }
}

// len + 1 pixels, from the right end to the left end.
void HorizLine(int x, int y, int len) {
  if (len < 0) {
    x += len;
    len = -len;
  }
  const draw::PixelWriter w;
  for (int k = len; k >= 0; --k) PutLinePixel(w, x + k, y);
}

// len + 1 pixels, from the bottom end up.
void VertLine(int x, int y, int len) {
  if (len < 0) {
    y += len;
    len = -len;
  }
  const draw::PixelWriter w;
  for (int k = len; k >= 0; --k) PutLinePixel(w, x, y + k);
}

}  // namespace

void PUTPIXEL(std::int16_t x, std::int16_t y, std::uint8_t colour) {
  draw::Put(x, y, colour);
}

void PUTLINEPIXEL(std::int16_t x, std::int16_t y) {
  PutLinePixel(draw::PixelWriter(), x, y);
}

void PUTFILLPIXEL(std::int16_t x, std::int16_t y) {
  const auto& g = GRAPH256;
  const draw::PixelWriter w;
  const int X = x + w.view_x();
  const int Y = y + w.view_y();
  if (!w.clip().contains(X, Y)) return;
  // The pattern is anchored to the screen, not to the shape.
  const bool set = (g.CURRENT_FILL_PATTERN[static_cast<std::size_t>(Y & 7)] >> (X & 7)) & 1u;
  w.PutAbsolute(X, Y, set ? g.FILL_COLOR : g.BKCOLOR);
}

std::uint8_t GETPIXEL(std::int16_t x, std::int16_t y) {
  const auto ux = static_cast<std::uint16_t>(x);
  const auto uy = static_cast<std::uint16_t>(y);
  if (uy > MAXY || ux > MAXX) return 0;
  return platform::FrameBuffer()[uy * draw::kWidth + ux];
}

void LINE(std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1) {
  Line(x0, y0, x1, y1);
}

void LINETO(std::int16_t x, std::int16_t y) {
  Line(GRAPH256.CURP.X, GRAPH256.CURP.Y, x, y);
  GRAPH256.CURP = {x, y};
}

void DRAWPOLY(std::uint16_t n, const LOCATION* points) {
  if (n < 2) return;
  const LOCATION saved = GRAPH256.CURP;
  GRAPH256.CURP = points[0];
  for (std::uint16_t i = 1; i < n; ++i) LINETO(points[i].X, points[i].Y);
  LINETO(points[0].X, points[0].Y);  // always closed
  GRAPH256.CURP = saved;
}

void HORIZ_LINE(std::int16_t x, std::int16_t y, std::int16_t len) {
  HorizLine(x, y, len);
}

void VERT_LINE(std::int16_t x, std::int16_t y, std::int16_t len) {
  VertLine(x, y, len);
}

void WSWAP(std::int16_t& a, std::int16_t& b) {
  if (b <= a) std::swap(a, b);
}

void RECTANGLE(std::int16_t X0, std::int16_t Y0, std::int16_t X1, std::int16_t Y1) {
  // Only the rows are put in order; the horizontal edges take a negative length as it comes.
  WSWAP(Y0, Y1);
  HorizLine(X0, Y0, X1 - X0);
  if (Y0 + 1 < Y1) {
    // The vertical edges cover the rows between the horizontal ones: no corner is put twice.
    VertLine(X1, Y0 + 1, Y1 - Y0 - 2);
    if (X0 != X1) VertLine(X0, Y1 - 1, Y0 - Y1 + 2);
  }
  if (Y0 != Y1) HorizLine(X0, Y1, X1 - X0);
}

}  // namespace milim
