// Files the headless backend writes: screen shots as indexed-colour PNG, audio as WAV.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace milim::platform {

// The 320x200 screen as an 8-bit palette PNG: pixel values are the frame-buffer bytes, the
// palette the colour registers widened from 6 to 8 bits ((v << 2) | (v >> 4)).
bool WriteScreenPng(const std::filesystem::path& file, const std::uint8_t* frame,
                    const std::uint8_t* dac, std::string& error);

// The most sound data a WAV file can hold: its RIFF size field (36 + data bytes) is 32 bits.
inline constexpr std::uint64_t WAV_MAX_DATA_BYTES = (0xFFFFFFFFull - 36) & ~1ull;
static_assert(36 + WAV_MAX_DATA_BYTES <= 0xFFFFFFFFull, "the RIFF size must not wrap");

// A 16-bit mono PCM WAV file written as the sound is made: the samples go to the file as they
// come, and Close puts the sizes into the header. Until then the header gives the largest
// sizes, as a stream of unknown length does, so a file cut short is still read to its end; on
// an output that cannot seek (a pipe) it stays so.
class WavStream {
 public:
  enum class Append { kOk, kFull, kFailed };

  WavStream() = default;
  ~WavStream();
  WavStream(const WavStream&) = delete;
  WavStream& operator=(const WavStream&) = delete;

  // Creates the file and writes the header; `limit_bytes` caps the sound data (at most
  // WAV_MAX_DATA_BYTES).
  bool Open(const std::filesystem::path& file, int rate, std::uint64_t limit_bytes,
            std::string& error);
  // Writes the samples, or as many as the limit leaves room for (kFull when that was not all).
  Append Write(const std::int16_t* samples, std::size_t n, std::string& error);
  // Puts the sizes into the header and closes the file.
  bool Close(std::string& error);
  bool IsOpen() const { return file_ != nullptr; }
  std::uint64_t DataBytes() const { return data_bytes_; }

 private:
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  std::uint64_t limit_bytes_ = 0;
  std::uint64_t data_bytes_ = 0;
};

}  // namespace milim::platform
