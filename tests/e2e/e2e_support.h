// Running the built `milim` and reading its PNG shots.
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace milim::e2e {

inline std::filesystem::path MilimBinary() {
  return std::filesystem::path(MILIM_BINARY_DIR) / "src" / "app" / "milim";
}

// Single-quotes a word for /bin/sh.
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct RunResult {
  int exit_code = -1;
  std::string out, err;
};

// Runs `milim ARGS` in `dir` (its current directory) and collects its exit code and output.
inline RunResult RunMilim(const std::filesystem::path& dir, const std::string& args,
                          const std::string& stdin_text = "") {
  const auto in = dir / "stdin.txt", out = dir / "stdout.txt", err = dir / "stderr.txt";
  std::ofstream(in, std::ios::binary) << stdin_text;
  const std::string cmd = "cd " + Quote(dir.string()) + " && " + Quote(MilimBinary().string()) +
                          " " + args + " <" + Quote(in.string()) + " >" + Quote(out.string()) +
                          " 2>" + Quote(err.string());
  const int status = std::system(cmd.c_str());
  RunResult r;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadText(out);
  r.err = ReadText(err);
  return r;
}

// An 8-bit indexed PNG: the pixel indices and the palette as RGB bytes.
struct Shot {
  int width = 0, height = 0;
  std::vector<std::uint8_t> index;
  std::vector<std::array<std::uint8_t, 3>> palette;
  std::uint8_t At(int x, int y) const { return index[static_cast<std::size_t>(y * width + x)]; }
  int Count(int x0, int y0, int x1, int y1, std::uint8_t colour) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += At(x, y) == colour;
    return n;
  }
};

// Reads a PNG. Indexed images keep their indices; others are read as RGB (index stays empty).
struct RgbImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel
  std::array<std::uint8_t, 3> At(int x, int y) const {
    const std::size_t i = static_cast<std::size_t>(3 * (y * width + x));
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

inline bool ReadIndexedPng(const std::filesystem::path& p, Shot& shot) {
  FILE* f = std::fopen(p.c_str(), "rb");
  if (f == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  bool ok =
      png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
  if (ok) {
    shot.width = static_cast<int>(png_get_image_width(png, info));
    shot.height = static_cast<int>(png_get_image_height(png, info));
    png_bytepp rows = png_get_rows(png, info);
    shot.index.clear();
    for (int y = 0; y < shot.height; ++y)
      shot.index.insert(shot.index.end(), rows[y], rows[y] + shot.width);
    png_colorp pal = nullptr;
    int n = 0;
    png_get_PLTE(png, info, &pal, &n);
    shot.palette.clear();
    for (int i = 0; i < n; ++i) shot.palette.push_back({pal[i].red, pal[i].green, pal[i].blue});
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return ok;
}

inline bool ReadRgbPng(const std::filesystem::path& p, RgbImage& img) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, p.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  img.width = static_cast<int>(image.width);
  img.height = static_cast<int>(image.height);
  img.rgb.assign(PNG_IMAGE_SIZE(image), 0);
  const bool ok = png_image_finish_read(&image, nullptr, img.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace milim::e2e
