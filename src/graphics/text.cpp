// Text output from the 8x8 glyph tables: every glyph bit becomes an S x S block of pixels,
// ink in WORK_COLOR and clear bits in BKCOLOR, so each character paints its whole cell.
#include "graphics/graph256.h"
#include "graphics/pixel_ops.h"

namespace milim {

namespace {

// (X, Y) is the top-left corner of the cell in horizontal direction, the bottom-left corner in
// vertical direction, where the glyph is turned a quarter turn counter-clockwise.
void OutLetter(const draw::PixelWriter& w, int X, int Y, std::uint8_t code) {
  const auto& g = GRAPH256;
  if (g.FONT_PTR == nullptr) return;
  const std::uint8_t* glyph = g.FONT_PTR + code * 8;
  const int S = g.FONT_SIZE;
  const std::uint8_t colours[2] = {g.BKCOLOR, g.WORK_COLOR};
  if (g.FONT_DIR == HORIZ_DIR) {
    const int X0 = X + w.view_x();
    const int Y0 = Y + w.view_y();
    const draw::Rect& clip = w.clip();
    if (S == 1 && clip.contains(X0, Y0) && clip.contains(X0 + 7, Y0 + 7)) {
      // The whole cell is visible: no pixel needs its own clip test.
      for (int r = 0; r < 8; ++r) {
        std::uint8_t* p = w.at(X0, Y0 + r);
        for (int b = 0; b < 8; ++b)
          p[b] = draw::Combine(p[b], colours[(glyph[r] >> b) & 1u], w.mode());
      }
      return;
    }
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b) {
        const std::uint8_t c = colours[(glyph[r] >> b) & 1u];
        for (int dy = 0; dy < S; ++dy)
          for (int dx = 0; dx < S; ++dx) w.Put(X + b * S + dx, Y + r * S + dy, c);
      }
    return;
  }
  // Byte r goes to the columns of step r, bit b to the rows of step b counted upwards.
  for (int r = 0; r < 8; ++r)
    for (int b = 0; b < 8; ++b) {
      const std::uint8_t c = colours[(glyph[r] >> b) & 1u];
      for (int dy = 0; dy < S; ++dy)
        for (int dx = 0; dx < S; ++dx) w.Put(X + r * S + dx, Y - b * S - S + 1 + dy, c);
    }
}

}  // namespace

void OUTLETTER(std::int16_t X, std::int16_t Y, std::uint8_t code) {
  OutLetter(draw::PixelWriter(), X, Y, code);
}

void OUTTEXTXY(std::int16_t X, std::int16_t Y, const ANYSTR& TEXT) {
  const auto& g = GRAPH256;
  const int n = TEXT.length();
  const int S = g.FONT_SIZE;
  int x = X;
  int y = Y;
  // Justification moves the start the same way in both directions.
  if (g.FONT_JUST_H == CENTERTEXT) {
    x -= n * S * 4;
  } else if (g.FONT_JUST_H == RIGHTTEXT) {
    x -= n * S * 8;
  }
  if (g.FONT_JUST_V == BOTTOMTEXT) {
    y -= S * 8;
  } else if (g.FONT_JUST_V == CENTERTEXT) {
    y -= S * 4;
  }
  if (g.FONT_PTR == nullptr || n == 0) return;
  // Characters go in stored order, left to right or bottom to top; nothing is reversed.
  const draw::PixelWriter w;
  for (int i = 1; i <= n; ++i) {
    OutLetter(w, x, y, TEXT[i]);
    if (g.FONT_DIR == HORIZ_DIR) {
      x += S * 8;
    } else {
      y -= S * 8;
    }
  }
}

}  // namespace milim
