// Files the headless backend writes: screen shots as indexed-colour PNG, audio as WAV. Both are
// written whole or not at all (a temporary file beside the target, renamed over it), or in
// place to a pipe or a device (platform/output_file.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/output_file.h"

namespace milim::platform {

// The 320x200 screen as an 8-bit palette PNG: pixel values are the frame-buffer bytes, the
// palette the colour registers widened from 6 to 8 bits ((v << 2) | (v >> 4)). Throws
// std::bad_alloc when memory runs out on the way.
std::string ScreenPng(const std::uint8_t* frame, const std::uint8_t* dac);

// Writes ScreenPng to `file`. Throws FileError when it cannot be written (the old file, if any,
// is left as it was), std::bad_alloc when memory runs out. `interrupted` as for OutputFile.
void WriteScreenPng(const std::string& file, const std::uint8_t* frame, const std::uint8_t* dac,
                    bool (*interrupted)() = nullptr);

// The most sound data a WAV file can hold: its RIFF size field (36 + data bytes) is 32 bits.
inline constexpr std::uint64_t WAV_MAX_DATA_BYTES = (0xFFFFFFFFull - 36) & ~1ull;
static_assert(36 + WAV_MAX_DATA_BYTES <= 0xFFFFFFFFull, "the RIFF size must not wrap");

// A 16-bit mono PCM WAV file written as the sound is made: the samples go to the file as they
// come, and Close puts the sizes into the header and the file in place. Until then the header
// gives the largest sizes, as a stream of unknown length does; on an output that cannot seek
// (a pipe) it stays so. A stream that is never closed is discarded: the old file stays.
class WavStream {
 public:
  enum class Append { kOk, kFull, kFailed };

  WavStream() = default;
  ~WavStream();
  WavStream(const WavStream&) = delete;
  WavStream& operator=(const WavStream&) = delete;

  // Starts the file and writes the header; `limit_bytes` caps the sound data (at most
  // WAV_MAX_DATA_BYTES). Errors are "FILE: reason".
  bool Open(const std::string& file, int rate, std::uint64_t limit_bytes, std::string& error,
            bool (*interrupted)() = nullptr);
  // Writes the samples, or as many as the limit leaves room for (kFull when that was not all).
  Append Write(const std::int16_t* samples, std::size_t n, std::string& error);
  // Puts the sizes into the header and the file in place.
  bool Close(std::string& error);
  // Gives the file up: the temporary file goes, the old file stays.
  void Discard();
  bool IsOpen() const { return out_ != nullptr; }
  std::uint64_t DataBytes() const { return data_bytes_; }

 private:
  // Writes the buffered bytes to the file; false with the error when that fails.
  bool Flush(std::string& error);

  std::unique_ptr<OutputFile> out_;
  std::string path_;
  std::string buffer_;  // bytes on their way to the file
  std::uint64_t limit_bytes_ = 0;
  std::uint64_t data_bytes_ = 0;
};

}  // namespace milim::platform
