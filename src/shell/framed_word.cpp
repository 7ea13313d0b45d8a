/*
 * Draws a framed word and tests taps against it, both from the rectangle FrameOf computes, so
 * picture and press area move together.
 */
#include "shell/framed_word.h"

#include "graphics/graph256.h"

namespace milim {

FRAME FrameOf(const FramedWord& w) {
  const auto n = static_cast<std::int16_t>(w.text.size());
  // Eight columns a character: six characters ending at 92 put the left edge at 40.
  return {{static_cast<std::int16_t>(w.right - 8 * n - 4), static_cast<std::int16_t>(w.y - 2)},
          {static_cast<std::int16_t>(w.right + 3), static_cast<std::int16_t>(w.y + 8)}};
}

void DrawFramedWord(const FramedWord& w, std::uint8_t text_colour, std::uint8_t frame_colour) {
  SETCOLOR(text_colour);
  OUTTEXTXY(w.right, w.y, ANYSTR(w.text));
  const FRAME f = FrameOf(w);
  SETCOLOR(frame_colour);
  RECTANGLE(f.TOPLEFT.X, f.TOPLEFT.Y, f.BOTTOMRIGHT.X, f.BOTTOMRIGHT.Y);
}

bool Presses(const FramedWord& w, COORDINATES p) {
  constexpr int kOutside = 2;
  const FRAME f = FrameOf(w);
  // Both edges count: a left edge of 40 accepts X from 38 on.
  return p.X >= f.TOPLEFT.X - kOutside && p.X <= f.BOTTOMRIGHT.X + kOutside &&
         p.Y >= f.TOPLEFT.Y - kOutside && p.Y <= f.BOTTOMRIGHT.Y + kOutside;
}

}  // namespace milim
