// Text output from the 8x8 glyph tables: every glyph bit becomes an S x S block of pixels,
// ink in WORK_COLOR and clear bits in BKCOLOR, so each character paints its whole cell.
#include "graphics/graph256.h"
#include "graphics/pixel_ops.h"

namespace milim {

namespace {

void PutBlock(int x, int y, int size, std::uint8_t colour) {
  for (int dy = 0; dy < size; ++dy)
    for (int dx = 0; dx < size; ++dx) draw::Put(x + dx, y + dy, colour);
}

// (X, Y) is the top-left corner of the cell in horizontal direction, the bottom-left corner in
// vertical direction, where the glyph is turned a quarter turn counter-clockwise.
void OutLetter(int X, int Y, std::uint8_t code) {
  const auto& g = GRAPH256;
  if (g.FONT_PTR == nullptr) return;
  const std::uint8_t* glyph = g.FONT_PTR + code * 8;
  const int S = g.FONT_SIZE;
  for (int r = 0; r < 8; ++r) {
    for (int b = 0; b < 8; ++b) {
      const std::uint8_t colour = (glyph[r] >> b) & 1u ? g.WORK_COLOR : g.BKCOLOR;
      if (g.FONT_DIR == HORIZ_DIR) {
        PutBlock(X + b * S, Y + r * S, S, colour);
      } else {
        PutBlock(X + r * S, Y - b * S - S + 1, S, colour);
      }
    }
  }
}

}  // namespace

void OUTLETTER(std::int16_t X, std::int16_t Y, std::uint8_t code) {
  OutLetter(X, Y, code);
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
  for (int i = 1; i <= n; ++i) {
    OutLetter(x, y, TEXT[i]);
    if (g.FONT_DIR == HORIZ_DIR) {
      x += S * 8;
    } else {
      y -= S * 8;
    }
  }
}

}  // namespace milim
