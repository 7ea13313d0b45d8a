// PNG shots through libpng (encoded in memory, then written whole), WAV files written directly
// (a 44-byte header, then the samples).
#include "headless/image_audio_files.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

#include "platform/platform.h"

namespace milim::platform {

namespace {

// What libpng's callbacks report back. Kept free of C++ objects with destructors: libpng
// reports errors by longjmp.
struct PngOut {
  std::string* bytes = nullptr;
  bool out_of_memory = false;
  char message[128] = {};
};

// libpng's own allocations, so that one that fails is known as memory running out.
png_voidp PngAllocate(png_structp png, png_alloc_size_t size) {
  void* block = std::malloc(size);
  if (block == nullptr) static_cast<PngOut*>(png_get_mem_ptr(png))->out_of_memory = true;
  return block;
}

void PngFree(png_structp, png_voidp block) {
  std::free(block);
}

// libpng's errors are kept for the one line the run says, never printed by libpng itself.
void PngError(png_structp png, png_const_charp message) {
  auto* out = static_cast<PngOut*>(png_get_error_ptr(png));
  std::snprintf(out->message, sizeof out->message, "%s", message);
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngWrite(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<PngOut*>(png_get_io_ptr(png));
  bool appended = true;
  try {
    out->bytes->append(reinterpret_cast<const char*>(data), n);
  } catch (const std::bad_alloc&) {
    appended = false;
  }
  if (!appended) {
    out->out_of_memory = true;
    png_error(png, "out of memory");
  }
}

void PngFlush(png_structp) {}

bool EncodePng(png_structp png, png_infop info, PngOut* out, png_bytep* rows,
               png_colorp palette) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, PngWrite, PngFlush);
  png_set_IHDR(png, info, SCREEN_WIDTH, SCREEN_HEIGHT, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

void PutLe(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// The samples are written to the file in pieces of this size.
constexpr std::size_t WAV_BUFFER_BYTES = 1u << 16;

}  // namespace

std::string ScreenPng(const std::uint8_t* frame, const std::uint8_t* dac) {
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

  // Room for the largest the screen can compress to (stored: its bytes, a filter byte a row,
  // the chunks around them), so that the bytes grow no more on the way.
  std::string bytes;
  bytes.reserve(SCREEN_WIDTH * SCREEN_HEIGHT + SCREEN_HEIGHT + 4096);
  PngOut out;
  out.bytes = &bytes;
  png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &out, PngError, PngWarning,
                                              &out, PngAllocate, PngFree);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool ok = info != nullptr && EncodePng(png, info, &out, rows.data(), palette.data());
  png_destroy_write_struct(&png, &info);
  if (out.out_of_memory || (!ok && out.message[0] == '\0')) throw std::bad_alloc();
  if (!ok) throw FileError(std::string("cannot be encoded as PNG: ") + out.message);
  return bytes;
}

void WriteScreenPng(const std::string& file, const std::uint8_t* frame, const std::uint8_t* dac,
                    bool (*interrupted)()) {
  const std::string png = ScreenPng(frame, dac);
  OutputFile out(file, OutputFile::Others::kStreamed, interrupted);
  out.Write(png);
  out.Commit();
}

WavStream::~WavStream() {
  Discard();
}

bool WavStream::Open(const std::string& file, int rate, std::uint64_t limit_bytes,
                     std::string& error, bool (*interrupted)()) {
  Discard();
  path_ = file;
  limit_bytes_ = std::min(limit_bytes, WAV_MAX_DATA_BYTES);
  data_bytes_ = 0;
  try {
    out_ = std::make_unique<OutputFile>(file, OutputFile::Others::kStreamed, interrupted);
  } catch (const FileError& e) {
    error = file + ": " + e.what();
    return false;
  }
  buffer_.clear();
  buffer_.reserve(WAV_BUFFER_BYTES);
  buffer_.append("RIFF");
  PutLe(buffer_, 0xFFFFFFFFu, 4);  // the sizes of a stream of unknown length, until Close
  buffer_.append("WAVEfmt ");
  PutLe(buffer_, 16, 4);
  PutLe(buffer_, 1, 2);  // PCM
  PutLe(buffer_, 1, 2);  // mono
  PutLe(buffer_, static_cast<std::uint32_t>(rate), 4);
  PutLe(buffer_, static_cast<std::uint32_t>(rate) * 2, 4);
  PutLe(buffer_, 2, 2);   // bytes per frame
  PutLe(buffer_, 16, 2);  // bits per sample
  buffer_.append("data");
  PutLe(buffer_, 0xFFFFFFFFu, 4);
  // Written at once, so that a target that takes nothing is known at the start.
  if (Flush(error)) return true;
  Discard();
  return false;
}

bool WavStream::Flush(std::string& error) {
  try {
    out_->Write(buffer_);
  } catch (const FileError& e) {
    error = path_ + ": " + e.what();
    return false;
  }
  buffer_.clear();
  return true;
}

WavStream::Append WavStream::Write(const std::int16_t* samples, std::size_t n, std::string& error) {
  if (out_ == nullptr) return Append::kFailed;
  const std::size_t room = static_cast<std::size_t>((limit_bytes_ - data_bytes_) / 2);
  const std::size_t take = std::min(n, room);
  for (std::size_t i = 0; i < take; ++i) {
    const auto v = static_cast<std::uint16_t>(samples[i]);
    buffer_.push_back(static_cast<char>(v));
    buffer_.push_back(static_cast<char>(v >> 8));
    if (buffer_.size() >= WAV_BUFFER_BYTES && !Flush(error)) return Append::kFailed;
  }
  data_bytes_ += 2 * take;
  return take < n ? Append::kFull : Append::kOk;
}

bool WavStream::Close(std::string& error) {
  if (out_ == nullptr) return true;
  // The sound first, so that a failure to write it is told as such.
  bool ok = Flush(error);
  if (ok) {
    std::string riff, data;
    PutLe(riff, static_cast<std::uint32_t>(36 + data_bytes_), 4);
    PutLe(data, static_cast<std::uint32_t>(data_bytes_), 4);
    try {
      // A stream that cannot seek keeps the sizes of unknown length.
      if (out_->WriteAt(4, riff)) out_->WriteAt(40, data);
      out_->Commit();
    } catch (const FileError& e) {
      error = path_ + ": " + e.what();
      ok = false;
    }
  }
  out_.reset();
  return ok;
}

void WavStream::Discard() {
  out_.reset();
  buffer_.clear();
}

}  // namespace milim::platform
