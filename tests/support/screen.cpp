/*
 * Answers questions about a frame of one byte a pixel: the colour at a point, the pixels of a
 * colour, and whether a text stands at a place. The lookups go through Pixel, which turns to the
 * live frame buffer when no copy is given. Snapshot makes such a copy, to be looked at after the
 * screen has changed.
 */
#include "support/screen.h"

#include "graphics/graph256.h"
#include "platform/platform.h"

namespace milim::testing {

std::uint8_t Pixel(int x, int y, const std::uint8_t* frame) {
  if (frame == nullptr) frame = platform::FrameBuffer();
  return frame[y * platform::SCREEN_WIDTH + x];
}

int CountColour(int x0, int y0, int x1, int y1, std::uint8_t colour, const std::uint8_t* frame) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += Pixel(x, y, frame) == colour;
  return n;
}

std::vector<std::pair<int, int>> PixelsOf(std::uint8_t colour, int x0, int y0, int x1, int y1,
                                          const std::uint8_t* frame) {
  std::vector<std::pair<int, int>> out;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (Pixel(x, y, frame) == colour) out.emplace_back(x, y);
  return out;
}

bool TextShown(int x, int y, std::string_view text, std::uint8_t ink, const std::uint8_t* frame) {
  // x is the first column past the text: with x = 320 and 3 characters the cells start at 296, 304
  // and 312.
  const int left = x - 8 * static_cast<int>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Hebrew codes start at 128, which a signed char would hold as a negative index.
    const auto code = static_cast<std::uint8_t>(text[i]);
    const int cx = left + 8 * static_cast<int>(i);
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b) {
        // A glyph is 8 bytes, one a row from the top, with bit 0 as the leftmost pixel.
        const bool set = (HEBREWFONT[code * 8u + static_cast<unsigned>(r)] >> b) & 1;
        if (Pixel(cx + b, y + r, frame) != (set ? ink : 1)) return false;
      }
  }
  return true;
}

std::vector<std::uint8_t> Snapshot() {
  return {platform::FrameBuffer(), platform::FrameBuffer() + platform::FRAME_BYTES};
}

}  // namespace milim::testing
