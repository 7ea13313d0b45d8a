/*
 * Parses WAV bytes into mono float samples, builds WAV bytes from them, and wraps whole-file
 * access so that tools::FileError becomes VoiceError. ReadWav walks the chunks up to the first
 * data chunk; ParseFormat checks the format fields, and Sample then relies on those checks when it
 * decodes each value.
 */
#include "wav_io.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include "tool_files.h"

namespace milim::voice {

namespace {

constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_FLOAT = 3;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

// Reads a little-endian number of up to four bytes, highest byte first: 22 56 in hex becomes
// 0x5622, or 22050. It does not check the range, so callers must have made sure the bytes exist.
std::uint32_t Le(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + std::size_t(i)];
  return v;
}

bool Tag(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
  return std::memcmp(b.data() + at, tag, 4) == 0;
}

struct Format {
  std::uint16_t code = 0;
  int channels = 0;
  int rate = 0;
  int block_align = 0;
  int bits = 0;
};

Format ParseFormat(std::span<const std::uint8_t> chunk) {
  if (chunk.size() < 16) throw VoiceError("has a format chunk that is too short");
  Format f;
  f.code = std::uint16_t(Le(chunk, 0, 2));
  f.channels = int(Le(chunk, 2, 2));
  // A rate of 2^31 or more turns negative here and is refused by the test for less than 1 below.
  f.rate = int(Le(chunk, 4, 4));
  f.block_align = int(Le(chunk, 12, 2));
  f.bits = int(Le(chunk, 14, 2));
  if (f.code == FORMAT_EXTENSIBLE) {
    // The first two bytes of the sub-format GUID carry the plain format code.
    if (chunk.size() < 40) throw VoiceError("has an extensible format chunk that is too short");
    f.code = std::uint16_t(Le(chunk, 24, 2));
  }
  if (f.code != FORMAT_PCM && f.code != FORMAT_FLOAT)
    throw VoiceError("is compressed (format " + std::to_string(f.code) +
                     "): only PCM and float samples can be read");
  if (f.channels < 1) throw VoiceError("has no channels");
  if (f.rate < 1) throw VoiceError("has no sample rate");
  const bool pcm_ok =
      f.code == FORMAT_PCM && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  const bool float_ok = f.code == FORMAT_FLOAT && (f.bits == 32 || f.bits == 64);
  if (!pcm_ok && !float_ok)
    throw VoiceError("has " + std::to_string(f.bits) + "-bit samples, which cannot be read");
  // Besides refusing damaged headers, this keeps block_align above zero, so ReadWav can divide by
  // it, and keeps each channel's sample inside its frame.
  if (f.block_align < f.channels * f.bits / 8)
    throw VoiceError("has a block size too small for its samples");
  return f;
}

// Integer samples are scaled to -1 up to just under 1. Float samples pass unscaled and may lie
// outside that range; DeltaSigma and WriteWav clamp later.
float Sample(std::span<const std::uint8_t> b, std::size_t at, const Format& f) {
  if (f.code == FORMAT_FLOAT) {
    if (f.bits == 32) {
      const std::uint32_t raw = Le(b, at, 4);
      float v;
      std::memcpy(&v, &raw, 4);
      // A NaN or infinity becomes silence, since one such value would spoil every resampled output
      // whose kernel touches it.
      return std::isfinite(v) ? v : 0.0f;
    }
    const std::uint64_t raw = Le(b, at, 4) | (std::uint64_t(Le(b, at + 4, 4)) << 32);
    double v;
    std::memcpy(&v, &raw, 8);
    return std::isfinite(v) ? float(v) : 0.0f;
  }
  switch (f.bits) {
    case 8:  // unsigned, centred on 128
      return float(int(b[at]) - 128) / 128.0f;
    case 16:
      return float(std::int16_t(Le(b, at, 2))) / 32768.0f;
    case 24:
      // Shifting up by 8 puts the sample's sign bit at the top, and shifting back copies it down:
      // 0xFFFFFF becomes -1 rather than 16777215.
      return float(std::int32_t(Le(b, at, 3) << 8) >> 8) / 8388608.0f;
    default:
      return float(double(std::int32_t(Le(b, at, 4))) / 2147483648.0);
  }
}

}  // namespace

Sound ReadWav(std::span<const std::uint8_t> b) {
  if (b.size() < 12 || !Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE"))
    throw VoiceError("is not a WAV file");
  std::optional<Format> format;
  std::span<const std::uint8_t> data;
  bool have_data = false;
  std::size_t at = 12;
  // Eight bytes are needed for a chunk's tag and size. The walk ends at the first data chunk, so a
  // format chunk placed after it is not seen.
  while (at + 8 <= b.size() && !have_data) {
    const std::uint32_t size = Le(b, at + 4, 4);
    const std::size_t body = at + 8;
    const std::size_t available = b.size() - body;
    const std::size_t length = std::min<std::size_t>(size, available);
    if (Tag(b, at, "fmt ")) {
      format = ParseFormat(b.subspan(body, length));
    } else if (Tag(b, at, "data")) {
      data = b.subspan(body, length);
      have_data = true;
    }
    // A chunk of 5 bytes is followed by one pad byte, so the next header starts 6 bytes on.
    // Passing the end of the file is harmless, as the loop condition then stops the walk.
    at = body + length + (length & 1);  // chunks are padded to an even length
  }
  if (!format) throw VoiceError("has no format chunk before its data");
  if (!have_data) throw VoiceError("has no data chunk");

  const Format& f = *format;
  const std::size_t frame = std::size_t(f.block_align);
  const std::size_t width = std::size_t(f.bits / 8);
  // An incomplete last frame is dropped: 10 bytes of 4-byte frames give 2. No frames at all give
  // an empty Sound, which EncodeClip refuses.
  const std::size_t frames = data.size() / frame;
  Sound sound;
  sound.rate = f.rate;
  sound.samples.resize(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    double sum = 0;
    // Channels lie side by side from the start of the frame; extra bytes up to block_align are
    // skipped. The mean, not the sum, keeps the mix within the range of its channels.
    for (int c = 0; c < f.channels; ++c) sum += Sample(data, i * frame + std::size_t(c) * width, f);
    sound.samples[i] = float(sum / f.channels);
  }
  return sound;
}

std::vector<std::uint8_t> WriteWav(const Sound& sound) {
  const std::uint32_t data_bytes = std::uint32_t(sound.samples.size() * 2);
  // 44 bytes is the exact total of the header fields put below; put and tag advance at without a
  // bounds check, so a new field needs a larger size here.
  std::vector<std::uint8_t> out(44 + std::size_t(data_bytes));
  std::size_t at = 0;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at++] = std::uint8_t(v >> (8 * i));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out[at++] = std::uint8_t(t[i]);
  };
  tag("RIFF");
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes.
  put(36 + data_bytes, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(FORMAT_PCM, 2);
  put(1, 2);  // mono
  put(std::uint32_t(sound.rate), 4);
  // Bytes per second, then bytes per frame: one channel of two bytes makes 2.
  put(std::uint32_t(sound.rate) * 2, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(data_bytes, 4);
  for (float s : sound.samples) {
    // The reverse of the 16-bit scaling in Sample. A sample of 1.0 would give 32768, one more than
    // fits, and is held at 32767; -1.0 gives -32768 exactly.
    const long v = std::clamp(std::lround(double(s) * 32768.0), -32768L, 32767L);
    put(std::uint32_t(v) & 0xFFFFu, 2);
  }
  return out;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path, std::size_t max_bytes) {
  try {
    return tools::ReadWholeFileBytes(path, max_bytes);
  } catch (const tools::FileError& e) {
    // The path is not added here; Run puts the input's name in front.
    throw VoiceError(e.what());
  }
}

void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  try {
    tools::WriteWholeFile(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const tools::FileError& e) {
    // The path leads the message so that main prints it as it stands instead of blaming the input.
    throw VoiceError(path + " " + e.what());
  }
}

}  // namespace milim::voice
