// Shared helpers of the platform tests: a scratch directory and reading PNG files back.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace milim::platform::testing {

// A fresh directory per test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    // Null outside a running test, so a ScratchDir belongs in a test body or fixture, not in a
    // global.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep parallel runs apart. Two objects made in one test share a
    // path, so the second empties the first's directory.
    path_ = std::filesystem::temp_directory_path() /
            ("milim_platform_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" +
             info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // The temporary stream closes at the end of the statement, so the file is complete on return and
  // can be read back at once.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path path_;
};

struct PngImage {
  int width = 0, height = 0, color_type = -1, bit_depth = 0;
  std::vector<std::uint8_t> pixels;  // one byte each (palette index)
  std::vector<png_color> palette;
};

inline bool ReadPng(const std::filesystem::path& file, PngImage& img) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here with a nonzero result, so a failure in the calls
  // below ends in this cleanup; img may then be partly filled.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  img.width = static_cast<int>(png_get_image_width(png, info));
  img.height = static_cast<int>(png_get_image_height(png, info));
  img.color_type = png_get_color_type(png, info);
  img.bit_depth = png_get_bit_depth(png, info);
  png_colorp pal = nullptr;
  int n = 0;
  // pal points into storage that info owns, so the entries are copied before the read struct is
  // destroyed.
  if (png_get_PLTE(png, info, &pal, &n) != 0) img.palette.assign(pal, pal + n);
  img.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
  std::vector<png_bytep> rows(static_cast<std::size_t>(img.height));
  // Row y starts y * width bytes into pixels, so libpng decodes straight into the image.
  for (int y = 0; y < img.height; ++y) rows[y] = img.pixels.data() + y * img.width;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

}  // namespace milim::platform::testing
