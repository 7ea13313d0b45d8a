// The game's one-bit voice clips (.dts) and their conversion from and to ordinary sound.
//
// A clip file has no header: every byte holds eight one-bit samples, played from bit 0 to
// bit 7, bytes in file order. The game reads whole 128-byte records only, at most 54 of them,
// and plays them at about 63 800 samples a second (one 219-byte block per count-down of the
// system timer), so a clip holds about 0.87 s of sound.
//
// Sound becomes one bit a sample through a first-order delta-sigma modulator: the bit follows
// the sign of the running error between the wanted signal and what has been sent, so the
// density of ones follows the waveform and the quantisation noise is pushed up towards the
// top of the band, where the speaker and the ear smooth it away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace milim::voice {

inline constexpr int CLIP_RATE = 63800;  // samples per second the game plays
inline constexpr std::size_t RECORD_BYTES = 128;
inline constexpr std::size_t MAX_RECORDS = 54;
inline constexpr std::size_t MAX_BYTES = RECORD_BYTES * MAX_RECORDS;  // 6912
inline constexpr std::size_t MAX_SAMPLES = MAX_BYTES * 8;
// Length of the fade given to sound that is cut at the clip limit, so it ends without a click.
inline constexpr double CUT_FADE_SECONDS = 0.01;

// A file that is not a sound or a clip this tool can read, or sound that cannot become a clip.
class VoiceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Mono sound, samples in -1..1.
struct Sound {
  int rate = 0;
  std::vector<float> samples;
  double Seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
};

// Band-limited resampling (windowed sinc). Frequencies above cutoff_hz are removed; the cutoff
// is held below both Nyquist frequencies whatever is asked.
std::vector<float> Resample(std::span<const float> in, double in_rate, double out_rate,
                            double cutoff_hz);

// One bit per sample (1 = speaker out, standing for +1; 0 = in, for -1). Input beyond -1..1
// is clipped, which keeps the modulator stable. Silence comes out as alternating bits.
std::vector<std::uint8_t> DeltaSigma(std::span<const float> samples);

// Eight samples a byte, the first in bit 0. A last partial byte is filled with zero bits.
std::vector<std::uint8_t> PackBits(std::span<const std::uint8_t> bits);
// Every bit of every byte, bit 0 first.
std::vector<std::uint8_t> UnpackBits(std::span<const std::uint8_t> bytes);

// The number of bytes of a clip file of this size that the game plays: whole records only, at
// most MAX_RECORDS of them.
std::size_t PlayedBytes(std::size_t file_size);

// How many frames of sound at `rate` a clip is made from, the low-pass filter's reach beyond
// the clip's end included (cutoff_hz as EncodeClip takes it): more is never read.
std::size_t ClipInputFrames(int rate, double cutoff_hz = 0);

struct EncodeResult {
  std::vector<std::uint8_t> clip;  // whole records, at most MAX_BYTES
  bool cut = false;                // the sound was longer than a clip and was cut
};

// Sound to a clip: resampled to CLIP_RATE (low-passed at cutoff_hz, or just below the lower
// Nyquist frequency when cutoff_hz is 0), modulated, packed, and padded with modulated silence
// to a whole record. Sound longer than MAX_SAMPLES is cut there with a short fade. Throws
// VoiceError for sound without samples.
EncodeResult EncodeClip(const Sound& sound, double cutoff_hz = 0);

// The part of a clip the game plays back as sound at out_rate, low-passed at cutoff_hz (the
// smoothing a speaker gives). Notes tell what the game would leave unplayed. Throws VoiceError
// when the file holds no whole record.
Sound DecodeClip(std::span<const std::uint8_t> clip, int out_rate, double cutoff_hz,
                 std::vector<std::string>* notes = nullptr);

}  // namespace milim::voice
