// Frame conversion: scaling and colour lookup, row by changed row.
#include "platform/frame_scaler.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace milim::platform {

// Places a 4:3 picture in an output and fills it from an indexed frame, redoing only what changed.
// SetLayout works out the column and row maps, RowsToConvert picks the band of source rows and
// refreshes the colour table, and Convert draws the band and remembers it. They must run in that
// order, since Convert reads the maps and the table.
PictureArea FitPicture(int out_w, int out_h, bool integer_scaling) {
  int w, h;
  if (integer_scaling) {
    // At least 1, so an output under 320x240 gets a picture larger than itself, at a negative
    // offset. 1920x1080 gives min(6, 4) = 4: 1280x960 at (320, 60).
    const int k = std::max(1, std::min(out_w / 320, out_h / 240));
    w = 320 * k;
    h = 240 * k;
  } else if (static_cast<long>(out_w) * 240 > static_cast<long>(out_h) * 320) {
    h = out_h;
    w = out_h * 320 / 240;
  } else {
    w = out_w;
    h = out_w * 240 / 320;
  }
  return PictureArea{(out_w - w) / 2, (out_h - h) / 2, w, h};
}

void FrameScaler::SetLayout(int w, int h, PixelOf pixel_of) {
  w_ = w;
  h_ = h;
  pixel_of_ = std::move(pixel_of);
  // Each picture pixel shows the source pixel under its centre: column c shows source column
  // (c + 1/2) * 320 / w, row r source row (r + 1/2) * 200 / h (rounded down). Source row y
  // thus covers picture rows from the first whose centre reaches it.
  xmap_.resize(static_cast<std::size_t>(w));
  for (int x = 0; x < w; ++x)
    xmap_[static_cast<std::size_t>(x)] =
        static_cast<std::uint16_t>((2 * x + 1) * SCREEN_WIDTH / (2 * w));
  for (int y = 0; y <= SCREEN_HEIGHT; ++y) {
    const int num = 2 * y * h - SCREEN_HEIGHT;
    // The division rounds up. With h = 240, y = 2 gives (760 + 399) / 400 = 2 and y = 3 gives 4,
    // so source row 2 fills picture rows 2 and 3.
    first_row_[static_cast<std::size_t>(y)] =
        num <= 0 ? 0 : (num + 2 * SCREEN_HEIGHT - 1) / (2 * SCREEN_HEIGHT);
  }
  shown_once_ = false;  // the colour table depends on the output's format
}

bool FrameScaler::Changed(const std::uint8_t* frame, const std::uint8_t* dac) const {
  return !shown_once_ || std::memcmp(dac, shown_dac_.data(), 768) != 0 ||
         std::memcmp(frame, shown_frame_.data(), FRAME_BYTES) != 0;
}

bool FrameScaler::RowsToConvert(const std::uint8_t* frame, const std::uint8_t* dac, int& y0,
                                int& y1) {
  y0 = 0;
  y1 = SCREEN_HEIGHT;
  if (!shown_once_ || std::memcmp(dac, shown_dac_.data(), 768) != 0) {
    for (int i = 0; i < 256; ++i) {
      auto widen = [](std::uint8_t v) -> std::uint8_t {
        // Spreads 6-bit levels over the full 8 bits: 63 becomes 255, 32 becomes 130.
        v &= 63;
        return static_cast<std::uint8_t>((v << 2) | (v >> 4));
      };
      table_[static_cast<std::size_t>(i)] =
          pixel_of_(widen(dac[3 * i]), widen(dac[3 * i + 1]), widen(dac[3 * i + 2]));
    }
    // The palette is remembered here but the frame only in Convert, so a true result must be
    // followed by converting the band, or rows keep their old colours.
    std::memcpy(shown_dac_.data(), dac, 768);
    return true;
  }
  auto same = [&](int y) {
    return std::memcmp(frame + y * SCREEN_WIDTH, shown_frame_.data() + y * SCREEN_WIDTH,
                       SCREEN_WIDTH) == 0;
  };
  while (y0 < y1 && same(y0)) ++y0;
  // Row y0 is now known to differ, which ends the loop below. Changes in rows 10 and 50 give [10,
  // 51).
  if (y0 == y1) return false;
  while (same(y1 - 1)) --y1;
  return true;
}

void FrameScaler::Convert(const std::uint8_t* frame, int y0, int y1, std::uint8_t* pixels,
                          int pitch) {
  if (pixels != nullptr) {
    // 0 means the width is no multiple of 320. That case and factors above 3 go through xmap_.
    const int k = w_ % SCREEN_WIDTH == 0 ? w_ / SCREEN_WIDTH : 0;
    for (int y = y0; y < y1; ++y) {
      const int r0 = first_row_[static_cast<std::size_t>(y)];
      const int r1 = first_row_[static_cast<std::size_t>(y) + 1];
      if (r0 >= r1) continue;  // a picture shorter than 200 rows skips some
      const std::uint8_t* src = frame + y * SCREEN_WIDTH;
      auto* row = reinterpret_cast<std::uint32_t*>(pixels + r0 * pitch);
      if (k == 1) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) row[x] = table_[src[x]];
      } else if (k == 2) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) row[2 * x] = row[2 * x + 1] = table_[src[x]];
      } else if (k == 3) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
          const std::uint32_t c = table_[src[x]];
          row[3 * x] = c;
          row[3 * x + 1] = c;
          row[3 * x + 2] = c;
        }
      } else {
        for (int x = 0; x < w_; ++x) row[x] = table_[src[xmap_[static_cast<std::size_t>(x)]]];
      }
      const std::size_t bytes = static_cast<std::size_t>(w_) * 4;
      for (int r = r0 + 1; r < r1; ++r) std::memcpy(pixels + r * pitch, row, bytes);
    }
  }
  // Rows outside the band already match their remembered copy. This also runs when pixels is null.
  std::memcpy(shown_frame_.data() + y0 * SCREEN_WIDTH, frame + y0 * SCREEN_WIDTH,
              static_cast<std::size_t>((y1 - y0) * SCREEN_WIDTH));
  shown_once_ = true;
}

}  // namespace milim::platform
