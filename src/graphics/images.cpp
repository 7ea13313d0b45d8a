// Saving a screen rectangle into an image block and putting a block back.
// A block: width word, height word (little-endian), then the pixels row by row.
#include <cstdlib>
#include <cstring>

#include "graphics/graph256.h"
#include "graphics/pixel_ops.h"

namespace milim {

namespace {

std::uint16_t ReadWord(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void WriteWord(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

std::uint16_t IMAGESIZE(std::int16_t X0, std::int16_t Y0, std::int16_t X1, std::int16_t Y1) {
  // In 16-bit words, as the block's size is stored: exact for anything on the screen.
  const auto w = static_cast<std::uint16_t>(std::abs(X1 - X0) + 1);
  const auto h = static_cast<std::uint16_t>(std::abs(Y1 - Y0) + 1);
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(w) * h + 4u);
}

void GETIMAGE(std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1, void* block) {
  auto* out = static_cast<std::uint8_t*>(block);
  const int w = x1 - x0 + 1;
  const int h = y1 - y0 + 1;
  if (w <= 0 || h <= 0) {
    // Reversed corners make an empty block rather than a huge one.
    WriteWord(out, 0);
    WriteWord(out + 2, 0);
    return;
  }
  WriteWord(out, static_cast<std::uint16_t>(w));
  WriteWord(out + 2, static_cast<std::uint16_t>(h));
  std::uint8_t* pixels = out + 4;
  const std::uint8_t* fb = platform::FrameBuffer();
  const bool on_screen = x0 >= 0 && y0 >= 0 && x1 < draw::kWidth && y1 < draw::kHeight;
  for (int r = 0; r < h; ++r, pixels += w) {
    const int y = y0 + r;
    if (on_screen) {
      std::memcpy(pixels, fb + y * draw::kWidth + x0, static_cast<std::size_t>(w));
      continue;
    }
    // Parts of the rectangle off the screen read as colour 0.
    for (int c = 0; c < w; ++c) {
      const int x = x0 + c;
      const bool inside = x >= 0 && x < draw::kWidth && y >= 0 && y < draw::kHeight;
      pixels[c] = inside ? fb[y * draw::kWidth + x] : 0;
    }
  }
}

void PUTIMAGE(std::int16_t x, std::int16_t y, const void* block, std::uint16_t mode) {
  const auto* in = static_cast<const std::uint8_t*>(block);
  const int put_mode = mode & 0xFF;
  const draw::Rect clip = draw::ClipRect();
  if (y < clip.y0 || y > clip.y1 || x < clip.x0) return;
  const int w = ReadWord(in);
  // A block that does not fit horizontally is not drawn at all, not cut.
  if (x + w - 1 > clip.x1) return;
  const int h = ReadWord(in + 2);
  const int rows = std::min(h, clip.y1 - y + 1);  // rows below the clip rectangle are left out
  const std::uint8_t* src = in + 4;
  std::uint8_t* dst = platform::FrameBuffer() + y * draw::kWidth + x;
  if (w == draw::kWidth) {
    // Rows as wide as the screen follow each other in the block and on the screen alike.
    draw::CombineBytes(dst, src, w * rows, put_mode);
    return;
  }
  for (int r = 0; r < rows; ++r, src += w, dst += draw::kWidth)
    draw::CombineBytes(dst, src, w, put_mode);
}

}  // namespace milim
