/*
 * Reads WAV data into mono float sound and writes mono sound back as 16-bit PCM. A byte source,
 * over memory or an open file, feeds a reader that walks the chunks forward only, checks the
 * format and stops at the first data byte; the frames are then read from there in blocks, decoded
 * and averaged over their channels. Because the source never goes back, the header must be parsed
 * before the frames are read, and the frames can be read just once. File errors are rethrown as
 * VoiceError, so callers handle one error type.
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

// Builds a little-endian number of up to 4 bytes from its highest byte down: 44 AC in hex becomes
// 0xAC44, or 44100. The caller makes sure the bytes are there.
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
  const std::uint32_t rate = Le(chunk, 4, 4);
  // Capped one above the limit so that a huge 32-bit rate cannot turn negative as an int; the
  // check below uses the uncapped value.
  f.rate = int(std::min<std::uint32_t>(rate, MAX_WAV_RATE + 1));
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
  if (rate > MAX_WAV_RATE)
    throw VoiceError("has " + std::to_string(rate) + " samples a second; at most " +
                     std::to_string(MAX_WAV_RATE) + " can be read");
  const bool pcm_ok =
      f.code == FORMAT_PCM && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  const bool float_ok = f.code == FORMAT_FLOAT && (f.bits == 32 || f.bits == 64);
  if (!pcm_ok && !float_ok)
    throw VoiceError("has " + std::to_string(f.bits) + "-bit samples, which cannot be read");
  // Stereo 16-bit needs at least 2 * 16 / 8 = 4 bytes. A larger block is accepted, and its spare
  // bytes are stepped over. As channels and bits are already checked, this also keeps the block
  // size above 0, which the frame count divides by.
  if (f.block_align < f.channels * f.bits / 8)
    throw VoiceError("has a block size too small for its samples");
  // Bounds the memory that one frame can ask for in the read buffer.
  if (f.block_align > int(MAX_WAV_FRAME))
    throw VoiceError("has frames of " + std::to_string(f.block_align) + " bytes (" +
                     std::to_string(f.channels) + " channels); at most " +
                     std::to_string(MAX_WAV_FRAME) + " bytes can be read");
  return f;
}

// Relies on ParseFormat having accepted the format and on the caller keeping the whole sample
// inside b. Integer samples land in -1..1; float samples may lie beyond and are clipped only when
// modulated or written.
float Sample(std::span<const std::uint8_t> b, std::size_t at, const Format& f) {
  if (f.code == FORMAT_FLOAT) {
    if (f.bits == 32) {
      const std::uint32_t raw = Le(b, at, 4);
      float v;
      std::memcpy(&v, &raw, 4);
      // Infinity and NaN become silence; a single NaN would otherwise spread to each output sample
      // whose resampling kernel covers it.
      return std::isfinite(v) ? v : 0.0f;
    }
    const std::uint64_t raw = Le(b, at, 4) | (std::uint64_t(Le(b, at + 4, 4)) << 32);
    double v;
    std::memcpy(&v, &raw, 8);
    return std::isfinite(v) ? float(v) : 0.0f;
  }
  switch (f.bits) {
    case 8:  // unsigned, centred on 128
      // 0 becomes -1, 128 becomes 0 and 255 about 0.992.
      return float(int(b[at]) - 128) / 128.0f;
    case 16:
      return float(std::int16_t(Le(b, at, 2))) / 32768.0f;
    case 24:
      // Shifting up by 8 puts the sample's sign bit at the top of the 32-bit value, and shifting
      // back extends it: 0xFFFFFF becomes -1, not 16777215.
      return float(std::int32_t(Le(b, at, 3) << 8) >> 8) / 8388608.0f;
    default:
      return float(double(std::int32_t(Le(b, at, 4))) / 2147483648.0);
  }
}

// Where the bytes of a WAV file come from, in order.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to n bytes; 0 at the end.
  virtual std::size_t Read(std::uint8_t* buffer, std::size_t n) = 0;
  virtual void Skip(std::uint64_t n) = 0;
  // The bytes from here to the end of the file.
  virtual std::uint64_t Left() const = 0;

  // n bytes, fewer only at the end.
  std::size_t ReadFully(std::uint8_t* buffer, std::size_t n) {
    // Read may return less than asked before the end, so it is repeated until n bytes are in or it
    // returns 0.
    std::size_t have = 0;
    while (have < n) {
      const std::size_t got = Read(buffer + have, n - have);
      if (got == 0) break;
      have += got;
    }
    return have;
  }
};

class SpanSource : public ByteSource {
 public:
  explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t n) override {
    // Clamping here and in Skip keeps at_ within the span, so the subtraction in Left cannot wrap.
    const std::size_t k = std::min<std::size_t>(n, Left());
    if (k > 0) std::memcpy(buffer, bytes_.data() + at_, k);  // an empty span may have no data
    at_ += k;
    return k;
  }
  void Skip(std::uint64_t n) override { at_ += std::size_t(std::min<std::uint64_t>(n, Left())); }
  std::uint64_t Left() const override { return bytes_.size() - at_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

class FileSource : public ByteSource {
 public:
  explicit FileSource(tools::InputFile& file) : file_(file) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t n) override {
    const std::size_t got = file_.Read(reinterpret_cast<char*>(buffer), n);
    at_ += got;
    return got;
  }
  void Skip(std::uint64_t n) override {
    file_.Skip(n);
    // Counts the bytes asked for, so a chunk size that lies can carry at_ past the file's size;
    // Left then answers 0.
    at_ += n;
  }
  std::uint64_t Left() const override { return file_.size() > at_ ? file_.size() - at_ : 0; }

 private:
  // Not owned: the file must outlive this source.
  tools::InputFile& file_;
  std::uint64_t at_ = 0;
};

// A WAV file read in order: its chunks up to the data, then as many frames as are wanted.
class WavReader {
 public:
  // Throws VoiceError for a file that cannot be read.
  explicit WavReader(ByteSource& in) : in_(in) {
    std::uint8_t head[12];
    if (in_.ReadFully(head, 12) < 12 || !Tag(head, 0, "RIFF") || !Tag(head, 8, "WAVE"))
      throw VoiceError("is not a WAV file");
    std::optional<Format> format;
    bool have_data = false;
    std::uint64_t data_bytes = 0;
    // Ends at the data chunk or when no full chunk header is left. On success the source stands at
    // the first data byte, where Read starts.
    for (std::uint8_t chunk[8]; !have_data && in_.ReadFully(chunk, 8) == 8;) {
      const std::uint32_t size = Le(chunk, 4, 4);
      if (Tag(chunk, 0, "fmt ")) {
        // The format is in its first 40 bytes; a longer chunk's rest is passed over.
        std::uint8_t body[kFormatBytesRead];
        const std::size_t got = in_.ReadFully(body, std::min<std::size_t>(size, sizeof body));
        format = ParseFormat({body, got});
        // A 50-byte chunk has 40 bytes read and 10 skipped; a 17-byte one is read whole and its
        // padding byte skipped.
        in_.Skip(size - got + (size & 1));  // chunks are padded to an even length
      } else if (Tag(chunk, 0, "data")) {
        // The claimed size can exceed what is there, so the frame count comes from the smaller of
        // the two.
        data_bytes = std::min<std::uint64_t>(size, in_.Left());
        have_data = true;
      } else {
        // Widened to 64 bits first, as a size of 0xFFFFFFFF plus its padding byte would wrap to 0.
        in_.Skip(std::uint64_t(size) + (size & 1));
      }
    }
    // Data placed ahead of the format ends the loop too, and is refused here.
    if (!format) throw VoiceError("has no format chunk before its data");
    if (!have_data) throw VoiceError("has no data chunk");
    format_ = *format;
    // An incomplete last frame is dropped: 10 bytes of 4-byte frames make 2 frames.
    frames_ = data_bytes / std::uint64_t(format_.block_align);
  }

  int rate() const { return format_.rate; }
  std::uint64_t frames() const { return frames_; }

  // The first `most` frames (all, when the file holds fewer), mixed down to mono.
  Sound Read(std::uint64_t most) {
    const std::size_t frame = std::size_t(format_.block_align);
    const std::size_t width = std::size_t(format_.bits / 8);
    const std::uint64_t count = std::min(frames_, most);
    Sound sound;
    sound.rate = format_.rate;
    sound.samples.reserve(std::size_t(count));
    // Holds whole frames, so none straddles two reads: 6-byte frames give 10922 of them, or 65532
    // bytes.
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(1, kBufferBytes / frame) * frame);
    while (sound.samples.size() < count) {
      const std::uint64_t wanted =
          std::min<std::uint64_t>(buffer.size() / frame, count - sound.samples.size());
      const std::size_t got = in_.ReadFully(buffer.data(), std::size_t(wanted) * frame);
      const std::span<const std::uint8_t> data(buffer.data(), got);
      for (std::size_t at = 0; at + frame <= got; at += frame) {
        double sum = 0;
        for (int c = 0; c < format_.channels; ++c)
          sum += Sample(data, at + std::size_t(c) * width, format_);
        // Averaging, not adding, keeps the mix in range: two channels at 0.8 give 0.8.
        sound.samples.push_back(float(sum / format_.channels));
      }
      if (got < wanted * frame) break;  // the file is shorter than it was
    }
    return sound;
  }

 private:
  static constexpr std::size_t kFormatBytesRead = 40;
  static constexpr std::size_t kBufferBytes = 1 << 16;

  ByteSource& in_;
  Format format_;
  std::uint64_t frames_ = 0;
};

}  // namespace

Sound ReadWav(std::span<const std::uint8_t> bytes) {
  SpanSource source(bytes);
  WavReader wav(source);
  return wav.Read(wav.frames());
}

Sound ReadWavForClip(const std::string& path, double cutoff_hz, double* seconds) {
  try {
    tools::InputFile file(path);
    FileSource source(file);
    WavReader wav(source);
    // Taken from the full frame count in the header, before the read below is limited.
    if (seconds) *seconds = double(wav.frames()) / wav.rate();
    // The cutoff should be the one later given to EncodeClip, as a lower one reaches further into
    // the input. Enough frames are read for EncodeClip to still notice that a longer sound was
    // cut.
    return wav.Read(ClipInputFrames(wav.rate(), cutoff_hz));
  } catch (const tools::FileError& e) {
    throw VoiceError(e.what());
  }
}

std::vector<std::uint8_t> WriteWav(const Sound& sound) {
  const std::uint32_t data_bytes = std::uint32_t(sound.samples.size() * 2);
  // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the data
  // chunk's head.
  std::vector<std::uint8_t> out(44 + std::size_t(data_bytes));
  std::size_t at = 0;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at++] = std::uint8_t(v >> (8 * i));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out[at++] = std::uint8_t(t[i]);
  };
  tag("RIFF");
  // Counts what follows this field, 44 - 8 = 36 bytes of header plus the data: 1000 samples give
  // 2036.
  put(36 + data_bytes, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(FORMAT_PCM, 2);
  put(1, 2);  // mono
  put(std::uint32_t(sound.rate), 4);
  // Bytes a second, then bytes a frame and bits a sample; all three follow from 16-bit mono and
  // must change together.
  put(std::uint32_t(sound.rate) * 2, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(data_bytes, 4);
  for (float s : sound.samples) {
    // Scaled by the divisor that Sample uses, so 16-bit values survive a round trip. 1.0 would
    // give 32768, one too many for 16 bits, and becomes 32767.
    const long v = std::clamp(std::lround(double(s) * 32768.0), -32768L, 32767L);
    put(std::uint32_t(v) & 0xFFFFu, 2);
  }
  return out;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path, std::size_t max_bytes) {
  try {
    return tools::ReadWholeFileBytes(path, max_bytes);
  } catch (const tools::FileError& e) {
    throw VoiceError(e.what());
  }
}

void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  try {
    tools::WriteWholeFile(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const tools::FileError& e) {
    // The path is put in front here, while the reading functions pass the file error's text on
    // unchanged.
    throw VoiceError(path + " " + e.what());
  }
}

}  // namespace milim::voice
