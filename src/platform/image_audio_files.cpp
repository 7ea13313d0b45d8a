// PNG shots through libpng, WAV files written directly (a fixed 44-byte header).
#include "platform/image_audio_files.h"

#include <png.h>

#include <array>
#include <cstdio>

#include "platform/platform.h"

namespace milim::platform {

namespace {

// Turns the screen and the recorded samples into files on disk. For a shot, WriteScreenPng widens
// the palette, sets up one pointer per frame row, opens the file and hands the libpng handles in
// PngState to EncodePng; it then frees them and closes the file whether or not the encoding
// succeeded. WriteWav builds header and body in memory through PutLe before it opens its file.
// Both return false with the error text filled when the file cannot be created or written in full.
struct PngState {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
};

// Kept free of C++ objects with destructors: libpng reports errors by longjmp.
bool EncodePng(PngState& s, png_bytep* rows, png_colorp palette) {
  // A libpng error in one of the calls below jumps back here, and setjmp then returns nonzero. The
  // handles stay with the caller, which destroys them.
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

// Least significant byte first whatever the host's byte order: 0x1234 in 2 bytes is appended as 34
// 12.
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
      // The top two bits refill the low ones, so 63 becomes 252 | 3 = 255 and 0 stays 0.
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
  // Buffered bytes may leave only at the close, so a failure there spoils the shot too.
  if (std::fclose(s.file) != 0) ok = false;
  if (!ok) error = "cannot write " + file.string();
  return ok;
}

bool WriteWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, int rate,
              std::string& error) {
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> head;
  head.insert(head.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out the first 8 bytes: 44 - 8 = 36 header bytes plus the samples.
  PutLe(head, 36 + data_bytes, 4);
  head.insert(head.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(head, 16, 4);
  PutLe(head, 1, 2);  // PCM
  PutLe(head, 1, 2);  // mono
  PutLe(head, static_cast<std::uint32_t>(rate), 4);
  PutLe(head, static_cast<std::uint32_t>(rate) * 2, 4);
  PutLe(head, 2, 2);   // bytes per frame
  PutLe(head, 16, 2);  // bits per sample
  head.insert(head.end(), {'d', 'a', 't', 'a'});
  PutLe(head, data_bytes, 4);
  std::vector<std::uint8_t> body;
  body.reserve(data_bytes);
  for (std::int16_t v : samples) PutLe(body, static_cast<std::uint16_t>(v), 2);

  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (f == nullptr) {
    error = "cannot create " + file.string();
    return false;
  }
  // A run that sounded nothing still gets a valid, empty recording.
  bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
            (body.empty() || std::fwrite(body.data(), 1, body.size(), f) == body.size());
  if (std::fclose(f) != 0) ok = false;
  if (!ok) error = "cannot write " + file.string();
  return ok;
}

}  // namespace milim::platform
