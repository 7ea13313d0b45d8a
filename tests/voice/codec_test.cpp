// The clip codec: bit order, the delta-sigma modulator, resampling, the record limit and a
// round trip of sound through a clip.
#include <gtest/gtest.h>

#include <numeric>

#include "voice/sound_helpers.h"
#include "voice_codec.h"

namespace milim::voice {
namespace {

using test::AmplitudeAt;
using test::Rms;
using test::Tone;

TEST(ClipBits, FirstSampleIsBitZero) {
  struct Case {
    std::vector<std::uint8_t> bits;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {{1, 0, 0, 0, 0, 0, 0, 0}, {0x01}},
      {{0, 0, 0, 0, 0, 0, 0, 1}, {0x80}},
      {{1, 0, 1, 0, 0, 1, 0, 1}, {0xA5}},
      {{1, 1, 0, 0, 0, 0, 0, 0, 0, 1}, {0x03, 0x02}},  // a partial last byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PackBits(c.bits), c.bytes);
    std::vector<std::uint8_t> padded = c.bits;
    padded.resize(c.bytes.size() * 8, 0);
    EXPECT_EQ(UnpackBits(c.bytes), padded);
  }
}

TEST(DeltaSigma, DensityOfOnesFollowsTheLevel) {
  struct Case {
    float level;
    double ones;  // share of one bits
  };
  const Case cases[] = {{-1.0f, 0.0}, {-0.5f, 0.25}, {0.0f, 0.5}, {0.25f, 0.625},
                        {0.5f, 0.75}, {1.0f, 1.0},   {3.0f, 1.0}, {-3.0f, 0.0}};
  for (const Case& c : cases) {
    const std::vector<float> in(4000, c.level);
    const std::vector<std::uint8_t> bits = DeltaSigma(in);
    const double ones = std::accumulate(bits.begin(), bits.end(), 0.0) / double(bits.size());
    EXPECT_NEAR(ones, c.ones, 0.002) << "level " << c.level;
  }
}

TEST(DeltaSigma, SilenceAlternatesAndTheErrorStaysBounded) {
  const std::vector<std::uint8_t> quiet = DeltaSigma(std::vector<float>(16, 0.0f));
  for (std::size_t i = 1; i < quiet.size(); ++i) EXPECT_NE(quiet[i], quiet[i - 1]) << i;

  // What has been sent never strays from what was wanted by more than one full step, however
  // the signal moves: this is what keeps the waveform in the density of the bits.
  const Sound mix = Tone(700, 0.6, 0.2, CLIP_RATE);
  std::vector<float> x = mix.samples;
  for (std::size_t i = 0; i < x.size(); ++i) x[i] += 0.3f * float(std::sin(double(i) * 0.0123));
  const std::vector<std::uint8_t> bits = DeltaSigma(x);
  double drift = 0, worst = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    drift += x[i] - (bits[i] ? 1.0 : -1.0);
    worst = std::max(worst, std::abs(drift));
  }
  EXPECT_LE(worst, 2.0);
}

TEST(Resample, KeepsToneBelowTheCutoffAndRemovesToneAbove) {
  struct Case {
    int from, to;
    double hz, cutoff;
    double gain;  // expected amplitude out for amplitude 1 in
  };
  const Case cases[] = {
      {22050, CLIP_RATE, 1000, 0, 1.0},     // up, as speech goes into a clip
      {48000, CLIP_RATE, 3000, 0, 1.0},     // another recording rate
      {CLIP_RATE, 22050, 440, 5000, 1.0},   // down, as a clip comes back
      {CLIP_RATE, 22050, 9000, 5000, 0.0},  // above the cutoff
      {96000, 22050, 15000, 0, 0.0},        // above the lower Nyquist frequency
  };
  for (const Case& c : cases) {
    const Sound in = Tone(c.hz, 1.0, 0.5, c.from);
    const std::vector<float> out = Resample(in.samples, c.from, c.to, c.cutoff);
    ASSERT_NEAR(double(out.size()), 0.5 * c.to, 1.0);
    // Measure away from the ends, where the kernel runs off the signal.
    const std::span<const float> middle(out.data() + out.size() / 4, out.size() / 2);
    EXPECT_NEAR(AmplitudeAt(middle, c.hz, c.to), c.gain, 0.01)
        << c.from << " -> " << c.to << " at " << c.hz << " Hz";
  }
}

TEST(ClipRoundTrip, ToneComesBackAtItsPitchAndLevel) {
  const Sound tone = Tone(440, 0.5, 0.5, 22050);
  const EncodeResult enc = EncodeClip(tone);
  EXPECT_FALSE(enc.cut);
  const Sound back = DecodeClip(enc.clip, 22050, 5000);
  ASSERT_EQ(back.rate, 22050);
  const std::span<const float> sound(back.samples.data() + 1000, tone.samples.size() - 2000);
  EXPECT_NEAR(AmplitudeAt(sound, 440, 22050), 0.5, 0.03);

  // Nothing else of note: the waveform matches the tone sample by sample.
  double diff = 0;
  for (std::size_t i = 1000; i < tone.samples.size() - 1000; ++i)
    diff += std::pow(back.samples[i] - tone.samples[i], 2);
  const double noise = std::sqrt(diff / double(tone.samples.size() - 2000));
  EXPECT_LT(noise, 0.1 * Rms(tone.samples));

  // The padding after the tone up to the whole record is silence.
  const std::size_t tail_from = tone.samples.size() + 200;
  ASSERT_LT(tail_from, back.samples.size());
  EXPECT_LT(Rms(std::span<const float>(back.samples).subspan(tail_from)), 0.02);
}

TEST(ClipLength, WholeRecordsUpToTheLimit) {
  constexpr std::size_t RECORD_SAMPLES = RECORD_BYTES * 8;
  struct Case {
    std::size_t samples;  // at the clip rate
    std::size_t bytes;
    bool cut;
  };
  const Case cases[] = {
      {1, RECORD_BYTES, false},
      {RECORD_SAMPLES, RECORD_BYTES, false},
      {RECORD_SAMPLES + 1, 2 * RECORD_BYTES, false},
      {MAX_SAMPLES, MAX_BYTES, false},
      {MAX_SAMPLES + 1, MAX_BYTES, true},
      {2 * CLIP_RATE, MAX_BYTES, true},
  };
  for (const Case& c : cases) {
    Sound s;
    s.rate = CLIP_RATE;
    s.samples.assign(c.samples, 0.3f);
    const EncodeResult enc = EncodeClip(s);
    EXPECT_EQ(enc.clip.size(), c.bytes) << c.samples << " samples";
    EXPECT_EQ(enc.cut, c.cut) << c.samples << " samples";
  }
  EXPECT_THROW(EncodeClip(Sound{22050, {}}), VoiceError);
}

// Sound at a very low rate or very long is cut to a clip without resampling all of it first:
// a WAV claiming one sample a second used to take minutes. What the clip holds is the same.
TEST(ClipLength, LongOrLowRateSoundIsCutWithoutResamplingItAll) {
  Sound slow{1, std::vector<float>(300, 0.2f)};  // 300 s at 1 Hz
  const EncodeResult enc = EncodeClip(slow);
  EXPECT_TRUE(enc.cut);
  EXPECT_EQ(enc.clip.size(), MAX_BYTES);

  const Sound tone = Tone(440, 0.7, 1.5, 22050);
  Sound first_second = tone;
  first_second.samples.resize(22050);
  EXPECT_EQ(EncodeClip(tone).clip, EncodeClip(first_second).clip);
}

TEST(ClipLength, CutSoundFadesOutInsteadOfClicking) {
  const EncodeResult enc = EncodeClip(Tone(300, 0.8, 2.0, 22050));
  ASSERT_TRUE(enc.cut);
  const Sound back = DecodeClip(enc.clip, CLIP_RATE, 5000);
  ASSERT_EQ(back.samples.size(), MAX_SAMPLES);
  const std::span<const float> all(back.samples);
  EXPECT_GT(Rms(all.subspan(MAX_SAMPLES - 6000, 3000)), 0.4);
  EXPECT_LT(Rms(all.subspan(MAX_SAMPLES - 40, 40)), 0.1);
}

TEST(ClipDecode, PlaysWholeRecordsOnlyAndAtMostTheLimit) {
  struct Case {
    std::size_t file_bytes;
    std::size_t played;
  };
  const Case cases[] = {{128, 128}, {1000, 896}, {6912, 6912}, {7000, 6912}, {20000, 6912}};
  for (const Case& c : cases) {
    EXPECT_EQ(PlayedBytes(c.file_bytes), c.played);
    std::vector<std::string> notes;
    const Sound s = DecodeClip(std::vector<std::uint8_t>(c.file_bytes, 0x55), 22050, 5000, &notes);
    EXPECT_NEAR(double(s.samples.size()), double(c.played * 8) * 22050 / CLIP_RATE, 1.0);
    EXPECT_EQ(notes.size(), c.played < c.file_bytes ? 1u : 0u) << c.file_bytes;
  }
  EXPECT_THROW(DecodeClip(std::vector<std::uint8_t>(127, 0x55), 22050, 5000), VoiceError);
}

}  // namespace
}  // namespace milim::voice
