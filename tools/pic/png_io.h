// PNG files to and from RGBA images (libpng's simplified interface).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "picture_codec.h"

namespace milim::pic {

// Whether the bytes begin with the PNG signature.
bool IsPng(std::span<const std::uint8_t> bytes);

// Throw PictureError with libpng's reason when the data is not a readable PNG.
RgbaImage ReadPng(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WritePng(const RgbaImage& image);

// Each pixel becomes a scale x scale block (for looking at small pictures).
RgbaImage Enlarge(const RgbaImage& image, int scale);

// Whole files; throw PictureError naming the file when it cannot be read or written.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace milim::pic
