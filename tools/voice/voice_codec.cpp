/*
 * Turns sampled sound into packed one-bit clips and back. Encoding takes as much input as one clip
 * can use, resamples it to the clip rate, cuts or pads it to whole records, then modulates and
 * packs it. Decoding drops bytes beyond the playable records, unpacks the rest to +1 and -1, and
 * lets the resampler's low-pass filter turn bit density back into a waveform. The functions share
 * no state, but Resample and ClipInputFrames each derive the cutoff and the kernel's reach, and
 * the two must agree.
 */
#include "voice_codec.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace milim::voice {

namespace {

constexpr double ZERO_CROSSINGS = 12;  // of the sinc on each side of the kernel's centre
constexpr double NYQUIST_SHARE = 0.475;

double Blackman(double u) {  // u in -1..1
  // Falls from 1 at the centre to 0 at either end (0.42 - 0.5 + 0.08), so the truncated sinc stops
  // without a jump.
  return 0.42 + 0.5 * std::cos(std::numbers::pi * u) + 0.08 * std::cos(2 * std::numbers::pi * u);
}

double Sinc(double x) {
  // The limit at 0, where the division would be 0/0; output sample 0 meets it at k = 0.
  if (x == 0) return 1;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

}  // namespace

std::vector<float> Resample(std::span<const float> in, double in_rate, double out_rate,
                            double cutoff_hz) {
  if (in.empty() || in_rate <= 0 || out_rate <= 0) return {};
  const double limit = NYQUIST_SHARE * std::min(in_rate, out_rate);
  const double cutoff = cutoff_hz > 0 ? std::min(cutoff_hz, limit) : limit;
  const double fc = cutoff / in_rate;  // cycles per input sample
  // In input samples: from 8000 to 63800 Hz the limit is 3800 Hz, fc is 0.475 and this is about
  // 12.6.
  const double half_width = ZERO_CROSSINGS / (2 * fc);
  const double step = in_rate / out_rate;
  const auto count = static_cast<std::size_t>(std::llround(double(in.size()) / step));
  const auto last = static_cast<std::ptrdiff_t>(in.size()) - 1;

  std::vector<float> out(count);
  for (std::size_t n = 0; n < count; ++n) {
    const double t = double(n) * step;
    // Inputs before the start or past the end count as silence; the weights are not rescaled at
    // the edges.
    const auto first = std::max<std::ptrdiff_t>(0, std::ptrdiff_t(std::ceil(t - half_width)));
    const auto end = std::min<std::ptrdiff_t>(last, std::ptrdiff_t(std::floor(t + half_width)));
    double sum = 0;
    for (std::ptrdiff_t k = first; k <= end; ++k) {
      const double d = t - double(k);
      // The factor 2 * fc brings the sum of the weights close to 1, so a steady level keeps its
      // value.
      sum += in[std::size_t(k)] * 2 * fc * Sinc(2 * fc * d) * Blackman(d / half_width);
    }
    out[n] = static_cast<float>(sum);
  }
  return out;
}

std::vector<std::uint8_t> DeltaSigma(std::span<const float> samples) {
  std::vector<std::uint8_t> bits(samples.size());
  double error = 0;  // the running sum of wanted minus sent
  double sent = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double x = std::clamp(double(samples[i]), -1.0, 1.0);
    // A steady 0.5 gives errors 0.5, 0, -0.5, 1 and bits 1, 1, 0, 1, which average 0.5 as +1 and
    // -1.
    error += x - sent;
    bits[i] = error >= 0 ? 1 : 0;
    sent = bits[i] ? 1.0 : -1.0;
  }
  return bits;
}

std::vector<std::uint8_t> PackBits(std::span<const std::uint8_t> bits) {
  std::vector<std::uint8_t> bytes((bits.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < bits.size(); ++i)
    if (bits[i]) bytes[i / 8] |= std::uint8_t(1u << (i % 8));
  return bytes;
}

std::vector<std::uint8_t> UnpackBits(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> bits(bytes.size() * 8);
  for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = (bytes[i / 8] >> (i % 8)) & 1u;
  return bits;
}

std::size_t PlayedBytes(std::size_t file_size) {
  // 300 bytes give 2 records, so 256; 7000 bytes stop at 54 records, so 6912.
  return std::min(file_size / RECORD_BYTES, MAX_RECORDS) * RECORD_BYTES;
}

std::size_t ClipInputFrames(int rate, double cutoff_hz) {
  const double step = double(rate) / CLIP_RATE;
  const double limit = NYQUIST_SHARE * std::min<double>(rate, CLIP_RATE);
  const double cutoff = cutoff_hz > 0 ? std::min(cutoff_hz, limit) : limit;
  const double reach = ZERO_CROSSINGS * rate / (2 * cutoff);
  // The sample beyond MAX_SAMPLES lets EncodeClip see that a long sound was cut. At 8000 Hz
  // without a lower cutoff, 6933.8 + 12.6 rounded up, plus 1, is 6948 frames.
  return static_cast<std::size_t>(std::ceil((MAX_SAMPLES + 1) * step + reach) + 1);
}

EncodeResult EncodeClip(const Sound& sound, double cutoff_hz) {
  if (sound.samples.empty() || sound.rate <= 0) throw VoiceError("holds no sound");
  // Only the sound a clip can hold is resampled, with the filter's reach beyond it: a long or
  // low-rate sound resampled in full only to be cut would take without end.
  std::span<const float> in(sound.samples);
  const std::size_t needed = ClipInputFrames(sound.rate, cutoff_hz);
  if (needed < in.size()) in = in.first(needed);
  std::vector<float> wave = Resample(in, sound.rate, CLIP_RATE, cutoff_hz);
  EncodeResult result;
  if (wave.size() > MAX_SAMPLES) {
    wave.resize(MAX_SAMPLES);
    result.cut = true;
    const auto fade = static_cast<std::size_t>(CUT_FADE_SECONDS * CLIP_RATE);
    // Runs backwards from the last kept sample, which gets gain 0.
    for (std::size_t i = 0; i < fade; ++i) wave[MAX_SAMPLES - 1 - i] *= float(i) / float(fade);
  }
  // Pad with silence to a whole record; the modulator turns it into inaudible alternation.
  constexpr std::size_t record_samples = RECORD_BYTES * 8;
  const std::size_t records =
      std::max<std::size_t>(1, (wave.size() + record_samples - 1) / record_samples);
  // Padding must precede modulation: zero bits added afterwards would decode as a held -1, not as
  // silence.
  wave.resize(records * record_samples, 0.0f);
  result.clip = PackBits(DeltaSigma(wave));
  return result;
}

Sound DecodeClip(std::span<const std::uint8_t> clip, int out_rate, double cutoff_hz,
                 std::vector<std::string>* notes) {
  const std::size_t played = PlayedBytes(clip.size());
  if (played == 0)
    throw VoiceError("is shorter than one record of " + std::to_string(RECORD_BYTES) +
                     " bytes: the game plays nothing of it");
  if (notes && played < clip.size())
    notes->push_back("the game plays only the first " + std::to_string(played) + " of its " +
                     std::to_string(clip.size()) + " bytes");
  const std::vector<std::uint8_t> bits = UnpackBits(clip.first(played));
  std::vector<float> wave(bits.size());
  for (std::size_t i = 0; i < bits.size(); ++i) wave[i] = bits[i] ? 1.0f : -1.0f;
  Sound sound;
  sound.rate = out_rate;
  sound.samples = Resample(wave, CLIP_RATE, out_rate, cutoff_hz);
  return sound;
}

}  // namespace milim::voice
