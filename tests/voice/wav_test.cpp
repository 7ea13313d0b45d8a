// Reading and writing WAV files: the sample formats, chunk layouts and broken files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "wav_io.h"

namespace milim::voice {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low n bytes of v, lowest byte first, as WAV stores its numbers: Put(b, 0x1234, 2)
// adds 0x34, 0x12. Higher bits are dropped silently.
void Put(Bytes& b, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
void Tag(Bytes& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(t[i]));
}
// SIZE_MAX stands for "claim the real length"; another value goes into the size field as given
// while the body stays as it is, which is how a test makes a chunk lie.
void Chunk(Bytes& b, const char* tag, const Bytes& body, std::size_t claimed = SIZE_MAX) {
  Tag(b, tag);
  Put(b, claimed == SIZE_MAX ? body.size() : claimed, 4);
  b.insert(b.end(), body.begin(), body.end());
  // The pad byte keeps the next chunk on an even offset. The size field doesn't count it, so a
  // 3-byte body claims 3 and takes 4.
  if (body.size() % 2) b.push_back(0);
}
// Builds the body of a format chunk: 16 bytes for a plain code, 40 for the extensible code 0xFFFE,
// where sub_code carries the actual sample format. Nothing is checked, so impossible formats such
// as no channels can be built too.
Bytes Fmt(int code, int channels, int rate, int bits, int sub_code = 0) {
  Bytes f;
  Put(f, std::uint64_t(code), 2);
  Put(f, std::uint64_t(channels), 2);
  Put(f, std::uint64_t(rate), 4);
  Put(f, std::uint64_t(rate * channels * bits / 8), 4);
  Put(f, std::uint64_t(channels * bits / 8), 2);
  Put(f, std::uint64_t(bits), 2);
  if (code == 0xFFFE) {
    // The number of bytes still to come: 2 + 4 + 2 + 14 = 22.
    Put(f, 22, 2);
    Put(f, std::uint64_t(bits), 2);
    Put(f, 0, 4);  // channel mask
    Put(f, std::uint64_t(sub_code), 2);
    const std::uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    f.insert(f.end(), rest, rest + 14);
  }
  return f;
}
Bytes Riff(const Bytes& chunks) {
  Bytes b;
  Tag(b, "RIFF");
  // The RIFF size leaves out the tag and itself but counts the "WAVE" tag, hence the 4. Pad bytes
  // inside the chunks are counted.
  Put(b, 4 + chunks.size(), 4);
  Tag(b, "WAVE");
  b.insert(b.end(), chunks.begin(), chunks.end());
  return b;
}
Bytes Wav(const Bytes& fmt, const Bytes& data) {
  Bytes c;
  Chunk(c, "fmt ", fmt);
  Chunk(c, "data", data);
  return Riff(c);
}
Bytes Floats32(std::initializer_list<float> v) {
  Bytes b;
  for (float f : v) {
    std::uint32_t raw;
    // Copying the bit pattern into an integer lets Put write it lowest byte first whatever the
    // host's byte order.
    std::memcpy(&raw, &f, 4);
    Put(b, raw, 4);
  }
  return b;
}
Bytes Floats64(std::initializer_list<double> v) {
  Bytes b;
  for (double d : v) {
    std::uint64_t raw;
    std::memcpy(&raw, &d, 8);
    Put(b, raw, 8);
  }
  return b;
}

TEST(ReadWav, SampleFormatsAndLayouts) {
  Bytes with_list;  // a chunk of odd length before the data, padded to even
  Chunk(with_list, "fmt ", Fmt(1, 1, 8000, 16));
  // Stepping over this chunk by its claimed 3 bytes alone would land on the pad byte, not on the
  // "data" tag.
  Chunk(with_list, "LIST", {'I', 'N', 'F'});
  Chunk(with_list, "data", {0x00, 0x40, 0x00, 0xC0});
  Bytes streamed;  // the data chunk claims more than the file holds
  Chunk(streamed, "fmt ", Fmt(1, 1, 8000, 16));
  Chunk(streamed, "data", {0x00, 0x40, 0x00, 0xC0}, 0xFFFFFFFF);

  struct Case {
    const char* what;
    Bytes file;
    int rate;
    std::vector<float> mono;
  };
  // Expected values are fractions of full scale. 8-bit samples are unsigned around 128, so 192
  // gives 64/128 = 0.5; wider ones are signed, so 0x4000 gives 16384/32768 = 0.5. The stereo frame
  // (0.5, 0) averages to 0.25.
  const Case cases[] = {
      {"8-bit", Wav(Fmt(1, 1, 11025, 8), {128, 192, 0}), 11025, {0.0f, 0.5f, -1.0f}},
      {"16-bit", Wav(Fmt(1, 1, 22050, 16), {0x00, 0x40, 0x00, 0x80}), 22050, {0.5f, -1.0f}},
      {"16-bit stereo, mixed",
       Wav(Fmt(1, 2, 44100, 16), {0x00, 0x40, 0x00, 0x00, 0, 0xC0, 0, 0xC0}),
       44100,
       {0.25f, -0.5f}},
      {"24-bit",
       Wav(Fmt(1, 1, 48000, 24), {0x00, 0x00, 0x40, 0x00, 0x00, 0xE0}),
       48000,
       {0.5f, -0.25f}},
      {"32-bit", Wav(Fmt(1, 1, 48000, 32), {0, 0, 0, 0x40, 0, 0, 0, 0xC0}), 48000, {0.5f, -0.5f}},
      {"float", Wav(Fmt(3, 1, 16000, 32), Floats32({0.125f, -0.75f})), 16000, {0.125f, -0.75f}},
      {"double", Wav(Fmt(3, 1, 16000, 64), Floats64({0.5, -0.25})), 16000, {0.5f, -0.25f}},
      {"extensible", Wav(Fmt(0xFFFE, 1, 32000, 16, 1), {0x00, 0x20}), 32000, {0.25f}},
      {"extra chunk", Riff(with_list), 8000, {0.5f, -0.5f}},
      {"claimed length", Riff(streamed), 8000, {0.5f, -0.5f}},
      {"half a frame left over", Wav(Fmt(1, 1, 8000, 16), {0x00, 0x40, 0x12}), 8000, {0.5f}},
  };
  for (const Case& c : cases) {
    const Sound s = ReadWav(c.file);
    EXPECT_EQ(s.rate, c.rate) << c.what;
    // Fatal, because the loop below indexes the samples by the expected count.
    ASSERT_EQ(s.samples.size(), c.mono.size()) << c.what;
    for (std::size_t i = 0; i < c.mono.size(); ++i)
      EXPECT_NEAR(s.samples[i], c.mono[i], 1e-4) << c.what << " sample " << i;
  }
}

TEST(ReadWav, RefusesWhatItCannotRead) {
  Bytes data_first;
  Chunk(data_first, "data", {0, 0});
  Chunk(data_first, "fmt ", Fmt(1, 1, 8000, 16));
  Bytes no_data;
  Chunk(no_data, "fmt ", Fmt(1, 1, 8000, 16));
  Bytes short_fmt;
  // Four bytes hold only the code and the channel count; the body ends before the rate.
  Chunk(short_fmt, "fmt ", {1, 0, 1, 0});
  Chunk(short_fmt, "data", {0, 0});

  struct Case {
    const char* what;
    Bytes file;
    // A part of the error's text, so that a file refused for a different reason fails the case.
    const char* reason;
  };
  const Case cases[] = {
      {"empty", {}, "not a WAV"},
      {"other RIFF", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a WAV"},
      {"data before format", Riff(data_first), "no format chunk"},
      {"no data", Riff(no_data), "no data chunk"},
      {"short format", Riff(short_fmt), "too short"},
      {"ADPCM", Wav(Fmt(2, 1, 8000, 4), {0, 0}), "compressed"},
      {"extensible ADPCM", Wav(Fmt(0xFFFE, 1, 8000, 16, 2), {0, 0}), "compressed"},
      {"12-bit", Wav(Fmt(1, 1, 8000, 12), {0, 0}), "12-bit"},
      {"no channels", Wav(Fmt(1, 0, 8000, 16), {0, 0}), "no channels"},
      {"no rate", Wav(Fmt(1, 1, 0, 16), {0, 0}), "no sample rate"},
      {"rate beyond the limit", Wav(Fmt(1, 1, 1000000, 16), {0, 0}), "1000000 samples a second"},
      {"frames beyond the limit", Wav(Fmt(1, 600, 8000, 16), {0, 0}), "frames of 1200 bytes"},
  };
  for (const Case& c : cases) {
    // Caught by hand rather than with EXPECT_THROW, to look at the message as well.
    try {
      ReadWav(c.file);
      ADD_FAILURE() << c.what << " was read";
    } catch (const VoiceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
}

TEST(WriteWav, ReadsBackAsWritten) {
  // The last sample lies beyond full scale and must come back as 1.0, not wrapped round.
  const Sound s{22050, {0.0f, 0.5f, -0.5f, 0.999f, -1.0f, 1.7f}};
  const Bytes file = WriteWav(s);
  // A 44-byte header and two bytes a sample: 44 + 2 * 6 = 56.
  ASSERT_EQ(file.size(), 44u + 2 * s.samples.size());
  const Sound back = ReadWav(file);
  EXPECT_EQ(back.rate, 22050);
  ASSERT_EQ(back.samples.size(), s.samples.size());
  // The tolerance is about one 16-bit step, the most that rounding may cost.
  for (std::size_t i = 0; i < s.samples.size(); ++i)
    EXPECT_NEAR(back.samples[i], std::clamp(s.samples[i], -1.0f, 1.0f), 1.0 / 32767) << i;
}

}  // namespace
}  // namespace milim::voice
