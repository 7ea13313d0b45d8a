// Reading PNG files back: the program's screen shots (8-bit indexed, the frame buffer's bytes
// and the colour registers as the palette) and grabs of a window (RGB).
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace milim::testing {

struct PngImage {
  int width = 0, height = 0, color_type = -1, bit_depth = 0;
  std::vector<std::uint8_t> pixels;                  // one byte each: the palette index
  std::vector<std::array<std::uint8_t, 3>> palette;  // R, G, B
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  int Count(int x0, int y0, int x1, int y1, std::uint8_t colour) const;
};

// An 8-bit indexed PNG; false when the file is missing, damaged or of another kind.
bool ReadIndexedPng(const std::filesystem::path& file, PngImage& image);

// A 320x200 screen shot's frame-buffer bytes, or nothing.
std::optional<std::vector<std::uint8_t>> ReadShot(const std::filesystem::path& file);

struct RgbImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel
  std::array<std::uint8_t, 3> At(int x, int y) const {
    const std::size_t i = static_cast<std::size_t>(3 * (y * width + x));
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// Any PNG as RGB.
bool ReadRgbPng(const std::filesystem::path& file, RgbImage& image);

}  // namespace milim::testing
