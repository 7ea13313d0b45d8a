// Test signals and measurements on sound.
#pragma once

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "voice_codec.h"

namespace milim::voice::test {

// Makes sine tones for the voice tests and measures sound by the strength of one frequency or by
// overall level, so a test can compare results within a tolerance.
inline Sound Tone(double hz, double amplitude, double seconds, int rate) {
  Sound s;
  s.rate = rate;
  s.samples.resize(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < s.samples.size(); ++i)
    s.samples[i] =
        static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / rate));
  return s;
}

// Amplitude of the component at hz (Goertzel over the given samples).
inline double AmplitudeAt(std::span<const float> x, double hz, int rate) {
  const double w = 2 * std::numbers::pi * hz / rate;
  double re = 0, im = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    re += x[i] * std::cos(w * double(i));
    im -= x[i] * std::sin(w * double(i));
  }
  // Over n samples a sine of amplitude A sums to about A * n / 2 at its own frequency, hence the
  // doubling and the division by n.
  return 2 * std::hypot(re, im) / double(x.size());
}

inline double Rms(std::span<const float> x) {
  double sum = 0;
  for (float v : x) sum += double(v) * v;
  return x.empty() ? 0 : std::sqrt(sum / double(x.size()));
}

}  // namespace milim::voice::test
