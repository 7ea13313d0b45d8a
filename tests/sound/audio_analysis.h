// Measures on rendered audio: pitch by autocorrelation, loudness, and the runs of a tone.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace milim::testing {

// The fundamental frequency of a steady periodic stretch: the lag (between the periods of
// max_hz and min_hz) at which the normalised autocorrelation first comes within 5% of its best,
// refined by parabolic interpolation. Taking the first near-best lag avoids octave errors.
inline double EstimatePitchHz(const std::vector<std::int32_t>& s, int rate, double min_hz = 50,
                              double max_hz = 4000) {
  const int lo = static_cast<int>(rate / max_hz);
  const int hi = static_cast<int>(rate / min_hz);
  const int n = static_cast<int>(s.size()) - hi - 1;  // room for lags up to hi + 1
  if (n <= 0) return 0;
  double mean = 0;
  for (auto v : s) mean += v;
  mean /= static_cast<double>(s.size());
  std::vector<double> r(static_cast<std::size_t>(hi + 2), 0.0);
  double best = -1;
  for (int lag = lo; lag <= hi + 1; ++lag) {
    double num = 0, e0 = 0, e1 = 0;
    for (int i = 0; i < n; ++i) {
      const double a = s[i] - mean, b = s[i + lag] - mean;
      num += a * b;
      e0 += a * a;
      e1 += b * b;
    }
    r[lag] = (e0 > 0 && e1 > 0) ? num / std::sqrt(e0 * e1) : 0;
    if (lag <= hi && r[lag] > best) best = r[lag];
  }
  for (int lag = lo + 1; lag <= hi; ++lag) {
    if (r[lag] >= best * 0.95 && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
      const double den = r[lag - 1] - 2 * r[lag] + r[lag + 1];
      const double shift = den != 0 ? 0.5 * (r[lag - 1] - r[lag + 1]) / den : 0;
      return rate / (lag + shift);
    }
  }
  return 0;
}

// The frequency of a clean tone from its upward zero crossings.
inline double ZeroCrossingHz(const std::vector<std::int32_t>& s, int rate) {
  int first = -1, last = -1, count = 0;
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
      ++count;
    }
  return count > 1 ? static_cast<double>(count - 1) * rate / (last - first) : 0.0;
}

inline double Rms(const std::vector<std::int32_t>& s, std::size_t from = 0,
                  std::size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  if (to <= from) return 0;
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

}  // namespace milim::testing
