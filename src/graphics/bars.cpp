// Filled bars and fill rows: clipped once as a block, then walked row by row.
#include <cstring>

#include "graphics/graph256.h"
#include "graphics/pixel_ops.h"

namespace milim {

namespace draw {

namespace {

template <int Mode>
void CombineRow(std::uint8_t* dst, int x, int n, const std::uint8_t (&colours)[8]) {
  for (int i = 0; i < n; ++i) dst[i] = Combine(dst[i], colours[(x + i) & 7], Mode);
}

}  // namespace

void FillPatternRow(std::uint8_t* dst, int x, int n, std::uint8_t bits, std::uint8_t fg,
                    std::uint8_t bg, int mode) {
  if (n <= 0) return;
  if (bits == 0xFF || bits == 0x00) {
    const std::uint8_t c = bits ? fg : bg;
    switch (mode) {
      case XOR_PUT:
      case OR_PUT:
      case AND_PUT:
        break;  // these read the screen: the general walk below
      case NOT_PUT:
        std::memset(dst, static_cast<std::uint8_t>(~c), static_cast<std::size_t>(n));
        return;
      case GAME_PUT:
        if (c != 0) std::memset(dst, c, static_cast<std::size_t>(n));
        return;
      default:
        std::memset(dst, c, static_cast<std::size_t>(n));
        return;
    }
  }
  std::uint8_t colours[8];
  for (int k = 0; k < 8; ++k) colours[k] = (bits >> k) & 1u ? fg : bg;
  switch (mode) {
    case XOR_PUT:
      CombineRow<XOR_PUT>(dst, x, n, colours);
      break;
    case OR_PUT:
      CombineRow<OR_PUT>(dst, x, n, colours);
      break;
    case AND_PUT:
      CombineRow<AND_PUT>(dst, x, n, colours);
      break;
    case NOT_PUT:
      CombineRow<NOT_PUT>(dst, x, n, colours);
      break;
    case GAME_PUT:
      CombineRow<GAME_PUT>(dst, x, n, colours);
      break;
    default:
      CombineRow<NORMAL_PUT>(dst, x, n, colours);
      break;
  }
}

}  // namespace draw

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
  for (int Y = r.y0; Y <= r.y1; ++Y) {
    // A bar takes the pattern row below the screen row.
    const std::uint8_t bits = g.CURRENT_FILL_PATTERN[static_cast<std::size_t>((Y + 1) & 7)];
    draw::FillPatternRow(fb + Y * draw::kWidth + r.x0, r.x0, r.x1 - r.x0 + 1, bits, g.FILL_COLOR,
                         g.BKCOLOR, g.WRITE_MODE);
  }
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
