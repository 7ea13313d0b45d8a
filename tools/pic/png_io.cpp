/*
 * Converts between PNG bytes and RGBA images through libpng's png_image calls, and moves whole
 * files in and out of memory. Reading takes two steps: the header is parsed first, then the pixels
 * are decoded into an image sized from it. Failures of libpng surface as PictureError carrying its
 * message.
 */
#include "png_io.h"

#include <png.h>

#include <cstring>

#include "tool_files.h"

namespace milim::pic {

bool IsPng(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

RgbaImage ReadPng(std::span<const std::uint8_t> bytes) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
    throw PictureError(std::string("not a readable PNG: ") + png.message);
  // Refused before its pixels are allocated: the header may claim any size.
  if (png.width > png_uint_32(SCREEN_WIDTH) || png.height > png_uint_32(SCREEN_HEIGHT)) {
    const std::string size = std::to_string(png.width) + "x" + std::to_string(png.height);
    png_image_free(&png);
    throw PictureError("is " + size + "; no picture of the game is larger than 320x200");
  }
  png.format = PNG_FORMAT_RGBA;
  RgbaImage image(static_cast<int>(png.width), static_cast<int>(png.height));
  // libpng writes four bytes a pixel straight into the Rgba array, so padding in Rgba would shift
  // the colours and the buffer size.
  static_assert(sizeof(Rgba) == 4);
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    const std::string reason = png.message;
    png_image_free(&png);
    throw PictureError("not a readable PNG: " + reason);
  }
  return image;
}

std::vector<std::uint8_t> WritePng(const RgbaImage& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // This first call only asks for the size; the second one writes.
  if (!png_image_write_get_memory_size(png, size, 0, image.pixels.data(), 0, nullptr))
    throw PictureError(std::string("cannot write PNG: ") + png.message);
  std::vector<std::uint8_t> out(size);
  // size goes in as the buffer's capacity and comes back as the bytes written, hence the resize
  // below.
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr))
    throw PictureError(std::string("cannot write PNG: ") + png.message);
  out.resize(size);
  return out;
}

RgbaImage Enlarge(const RgbaImage& image, int scale) {
  // Zero and negative scales also return a plain copy, which keeps the divisions below away from
  // zero.
  if (scale <= 1) return image;
  RgbaImage out(image.width * scale, image.height * scale);
  // With scale 3, output columns 0 to 2 read source column 0 and columns 3 to 5 read column 1.
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.at(x, y) = image.at(x / scale, y / scale);
  return out;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  try {
    return tools::ReadWholeFileBytes(path, MAX_INPUT_BYTES);
  } catch (const tools::FileError& e) {
    throw PictureError(e.what());
  }
}

void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  tools::WriteWholeFile(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace milim::pic
