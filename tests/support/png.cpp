/*
 * Reads PNG files through libpng in two ways. ReadIndexedPng asks for no conversion, so the pixels
 * stay palette indices, and ReadShot adds the check of the size. ReadRgbPng uses the simplified
 * interface, which converts to RGB by itself. Failure shows in the return value; the image may
 * then be partly filled in.
 */
#include "support/png.h"

#include <cstdio>

namespace milim::testing {

int PngImage::Count(int x0, int y0, int x1, int y1, std::uint8_t colour) const {
  int n = 0;
  // Both corners count: 0, 0, 7, 7 looks at 64 pixels. The rectangle must lie inside the image, as
  // At does not check.
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += At(x, y) == colour;
  return n;
}

bool ReadIndexedPng(const std::filesystem::path& file, PngImage& image) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  bool ok = false;
  // libpng reports an error by jumping back here with a nonzero value. A damaged file thus skips
  // the block with `ok` still false, and the clean-up below runs either way.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.color_type = png_get_color_type(png, info);
    image.bit_depth = png_get_bit_depth(png, info);
    ok = image.color_type == PNG_COLOR_TYPE_PALETTE && image.bit_depth == 8;
    if (ok) {
      // The rows and the palette belong to libpng's structures and go with them, so both are
      // copied out before the destroy call.
      png_bytepp rows = png_get_rows(png, info);
      image.pixels.clear();
      for (int y = 0; y < image.height; ++y)
        image.pixels.insert(image.pixels.end(), rows[y], rows[y] + image.width);
      png_colorp palette = nullptr;
      int n = 0;
      image.palette.clear();
      if (png_get_PLTE(png, info, &palette, &n) != 0)
        for (int i = 0; i < n; ++i)
          image.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return ok;
}

std::optional<std::vector<std::uint8_t>> ReadShot(const std::filesystem::path& file) {
  PngImage image;
  if (!ReadIndexedPng(file, image) || image.width != 320 || image.height != 200)
    return std::nullopt;
  return std::move(image.pixels);
}

bool ReadRgbPng(const std::filesystem::path& file, RgbImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file.c_str())) return false;
  // The format must be set before PNG_IMAGE_SIZE, which depends on it: 3 bytes a pixel here.
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
  const bool ok = png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

}  // namespace milim::testing
