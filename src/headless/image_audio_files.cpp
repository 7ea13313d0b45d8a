// PNG shots through libpng, WAV files written directly (a 44-byte header, then the samples).
#include "headless/image_audio_files.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace milim::platform {

namespace {

struct PngState {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
};

// Kept free of C++ objects with destructors: libpng reports errors by longjmp.
bool EncodePng(PngState& s, png_bytep* rows, png_colorp palette) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_init_io(s.png, s.file);
  png_set_IHDR(s.png, s.info, SCREEN_WIDTH, SCREEN_HEIGHT, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(s.png, s.info, palette, 256);
  png_write_info(s.png, s.info);
  png_write_image(s.png, rows);
  png_write_end(s.png, nullptr);
  return true;
}

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

bool WriteScreenPng(const std::filesystem::path& file, const std::uint8_t* frame,
                    const std::uint8_t* dac, std::string& error) {
  std::array<png_color, 256> palette{};
  for (int i = 0; i < 256; ++i) {
    auto widen = [](std::uint8_t v) {
      v &= 63;
      return static_cast<png_byte>((v << 2) | (v >> 4));
    };
    palette[i] = {widen(dac[3 * i]), widen(dac[3 * i + 1]), widen(dac[3 * i + 2])};
  }
  std::array<png_bytep, SCREEN_HEIGHT> rows{};
  for (int y = 0; y < SCREEN_HEIGHT; ++y) rows[y] = const_cast<png_bytep>(frame + y * SCREEN_WIDTH);

  PngState s;
  s.file = std::fopen(file.c_str(), "wb");
  if (s.file == nullptr) {
    error = "cannot create " + file.string();
    return false;
  }
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (s.png != nullptr) s.info = png_create_info_struct(s.png);
  bool ok = s.info != nullptr && EncodePng(s, rows.data(), palette.data());
  png_destroy_write_struct(&s.png, &s.info);
  if (std::fclose(s.file) != 0) ok = false;
  if (!ok) error = "cannot write " + file.string();
  return ok;
}

WavStream::~WavStream() {
  std::string ignored;
  Close(ignored);
}

bool WavStream::Open(const std::filesystem::path& file, int rate, std::uint64_t limit_bytes,
                     std::string& error) {
  path_ = file;
  limit_bytes_ = std::min(limit_bytes, WAV_MAX_DATA_BYTES);
  data_bytes_ = 0;
  file_ = std::fopen(file.c_str(), "wb");
  if (file_ == nullptr) {
    error = "cannot create " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  std::vector<std::uint8_t> head;
  head.insert(head.end(), {'R', 'I', 'F', 'F'});
  PutLe(head, 0xFFFFFFFFu, 4);  // the sizes of a stream of unknown length, until Close
  head.insert(head.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(head, 16, 4);
  PutLe(head, 1, 2);  // PCM
  PutLe(head, 1, 2);  // mono
  PutLe(head, static_cast<std::uint32_t>(rate), 4);
  PutLe(head, static_cast<std::uint32_t>(rate) * 2, 4);
  PutLe(head, 2, 2);   // bytes per frame
  PutLe(head, 16, 2);  // bits per sample
  head.insert(head.end(), {'d', 'a', 't', 'a'});
  PutLe(head, 0xFFFFFFFFu, 4);
  if (std::fwrite(head.data(), 1, head.size(), file_) != head.size()) {
    error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

WavStream::Append WavStream::Write(const std::int16_t* samples, std::size_t n, std::string& error) {
  if (file_ == nullptr) return Append::kFailed;
  const std::size_t room = static_cast<std::size_t>((limit_bytes_ - data_bytes_) / 2);
  const std::size_t take = std::min(n, room);
  std::uint8_t bytes[2 * 4096];
  for (std::size_t done = 0; done < take;) {
    const std::size_t part = std::min<std::size_t>(take - done, sizeof bytes / 2);
    for (std::size_t i = 0; i < part; ++i) {
      const auto v = static_cast<std::uint16_t>(samples[done + i]);
      bytes[2 * i] = static_cast<std::uint8_t>(v);
      bytes[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    if (std::fwrite(bytes, 2, part, file_) != part) {
      error = "cannot write " + path_.string() + ": " + std::strerror(errno);
      return Append::kFailed;
    }
    data_bytes_ += 2 * part;
    done += part;
  }
  return take < n ? Append::kFull : Append::kOk;
}

bool WavStream::Close(std::string& error) {
  if (file_ == nullptr) return true;
  std::FILE* f = std::exchange(file_, nullptr);
  bool ok = std::fflush(f) == 0;
  // Written before the sizes, so that a failure to write the sound is told as such.
  if (!ok) error = "cannot write " + path_.string() + ": " + std::strerror(errno);
  if (ok && std::fseek(f, 0, SEEK_SET) == 0) {
    std::vector<std::uint8_t> riff, data;
    PutLe(riff, static_cast<std::uint32_t>(36 + data_bytes_), 4);
    PutLe(data, static_cast<std::uint32_t>(data_bytes_), 4);
    ok = std::fseek(f, 4, SEEK_SET) == 0 && std::fwrite(riff.data(), 1, 4, f) == 4 &&
         std::fseek(f, 40, SEEK_SET) == 0 && std::fwrite(data.data(), 1, 4, f) == 4 &&
         std::fflush(f) == 0;
    if (!ok) error = "cannot write " + path_.string() + ": " + std::strerror(errno);
  }
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    error = "cannot write " + path_.string() + ": " + std::strerror(errno);
  }
  return ok;
}

}  // namespace milim::platform
