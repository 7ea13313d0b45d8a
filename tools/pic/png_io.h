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

// Throw PictureError with libpng's reason when the data is not a readable PNG, and for a PNG
// larger than any picture of the game (before allocating its pixels).
RgbaImage ReadPng(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WritePng(const RgbaImage& image);

// Each pixel becomes a scale x scale block (for looking at small pictures).
RgbaImage Enlarge(const RgbaImage& image, int scale);

// The largest input read: far more than any PNG of 320x200 or picture file of the game needs.
inline constexpr std::size_t MAX_INPUT_BYTES = 16 << 20;

// Whole files. Reading throws PictureError with the reason (a folder, missing, too large);
// writing is atomic (the old file stays when it fails) and throws tools::FileError.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace milim::pic
