// The 320x200 frame as 32-bit pixels of a 4:3 picture of any size: each source row converted
// once through a 256-entry colour table along a precomputed column map, the picture rows it
// covers copies of that first one, and only the rows that changed since the last conversion.
// Knows nothing of the window system: the window backend hands it its surface's pixels.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/platform.h"

namespace milim::platform {

struct PictureArea {
  int x = 0, y = 0, w = 0, h = 0;
};

// The picture within an output of out_w x out_h pixels: 320x240 (each pixel 1.2 times as tall
// as wide), as large as fits (in whole multiples with `integer_scaling`), centred.
PictureArea FitPicture(int out_w, int out_h, bool integer_scaling);

// The colour of 8-bit levels as a browser's canvas takes it: R, G, B, A bytes (little-endian),
// for the page's picture and the editor page's preview.
inline std::uint32_t CanvasPixel(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return r | (std::uint32_t{g} << 8) | (std::uint32_t{b} << 16) | 0xFF000000u;
}

class FrameScaler {
 public:
  // The colour of 8-bit levels (r, g, b) as a pixel of the output.
  using PixelOf = std::function<std::uint32_t(std::uint8_t r, std::uint8_t g, std::uint8_t b)>;

  // A picture of w x h pixels in the output's format; the next conversion converts every row.
  void SetLayout(int w, int h, PixelOf pixel_of);
  int Width() const { return w_; }
  int Height() const { return h_; }

  // Whether the frame or the colours differ from what was last converted.
  bool Changed(const std::uint8_t* frame, const std::uint8_t* dac) const;
  // The source rows [y0, y1) to convert: all of them when the colours changed (the colour table
  // is then built anew), else the band from the first changed row to the last. False when
  // nothing changed.
  bool RowsToConvert(const std::uint8_t* frame, const std::uint8_t* dac, int& y0, int& y1);
  // Converts source rows [y0, y1) into the picture whose top-left pixel is at `pixels`, `pitch`
  // bytes a row (null writes nothing), and remembers them as shown.
  void Convert(const std::uint8_t* frame, int y0, int y1, std::uint8_t* pixels, int pitch);
  // The first picture row that shows source row y (y = 200 gives the picture's height).
  int FirstRow(int y) const { return first_row_[static_cast<std::size_t>(y)]; }

 private:
  int w_ = 0, h_ = 0;
  PixelOf pixel_of_;
  std::vector<std::uint16_t> xmap_;                 // source column of each picture column
  std::array<int, SCREEN_HEIGHT + 1> first_row_{};  // first picture row of each source row
  std::array<std::uint32_t, 256> table_{};          // colour register -> output pixel
  std::array<std::uint8_t, FRAME_BYTES> shown_frame_{};
  std::array<std::uint8_t, 768> shown_dac_{};
  bool shown_once_ = false;
};

}  // namespace milim::platform
