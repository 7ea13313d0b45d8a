// The OPL2 emulators on the first notes of the built-in melody: the desktop's (libadplug's
// Woody), the browser's (DOSBox's DBOPL from the npm package) and Nuked OPL3 as the most exact
// reference. For each, the cost of a second of melody, its loudness, and per note the levels of
// the harmonics and the energy between them (spectra of Hann-windowed stretches of 4096
// samples).
//   opl_compare [SECONDS]   (default 4)
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "sound/audio_analysis.h"
#include "sound/dbopl_synth.h"
#include "sound/sound_card.h"
#include "sound/sound_mode.h"
#include "sound/soundb.h"

namespace {

using milim::platform::AUDIO_RATE;
using milim::sound::OplEmulator;

constexpr int FRAME = 4096;
constexpr int HARMONICS = 8;
constexpr int BAND_BINS = 3;  // each side of a harmonic's bin: the Hann window's main lobe

struct Emulator {
  const char* name;
  OplEmulator kind;
  milim::sound::OplSynthMaker make;
};

// The melody from its start, the FM chip rendered between the timer ticks that drive the player
// (as the sound benchmark renders it). Returns the samples; `cpu_s` the process time it took.
std::vector<std::int32_t> RenderMelody(const Emulator& e, int seconds, double& cpu_s) {
  milim::platform::ResetProgramState();
  milim::sound::SoundCardConfig card;
  card.emulator = e.kind;
  card.make_synth = e.make;
  milim::InstallSoundCard(&card);
  milim::SoundbStartup();
  milim::INIT_MELODY(milim::MANGINA1);
  milim::sound::SoundCard* chip = milim::InstalledSoundCard();
  const std::uint64_t divisor = milim::platform::TimerDivisor();
  std::vector<std::int32_t> out(static_cast<std::size_t>(AUDIO_RATE) * seconds, 0);
  std::uint64_t ticks = 0, pos = 0;
  const std::clock_t begin = std::clock();
  while (pos < out.size()) {
    const std::uint64_t next_tick =
        ((ticks + 1) * divisor * AUDIO_RATE + milim::platform::PIT_HZ - 1) / milim::platform::PIT_HZ;
    const std::uint64_t n = std::min<std::uint64_t>(next_tick - pos, out.size() - pos);
    chip->Mix(out.data() + pos, static_cast<int>(n));
    pos += n;
    if (pos == next_tick) {
      milim::TIMER_INTERRUPT();
      ++ticks;
    }
  }
  cpu_s = static_cast<double>(std::clock() - begin) / CLOCKS_PER_SEC;
  milim::NO_MUSIC();
  milim::InstallSoundCard(nullptr);
  milim::platform::ExitProc = nullptr;
  return out;
}

// Power per bin of a Hann-windowed stretch.
std::vector<double> Spectrum(const std::int32_t* s) {
  static std::vector<double> in(FRAME);
  static fftw_complex* out = fftw_alloc_complex(FRAME / 2 + 1);
  static fftw_plan plan = fftw_plan_dft_r2c_1d(FRAME, in.data(), out, FFTW_ESTIMATE);
  for (int i = 0; i < FRAME; ++i)
    in[static_cast<std::size_t>(i)] = s[i] * (0.5 - 0.5 * std::cos(2 * M_PI * i / FRAME));
  fftw_execute(plan);
  std::vector<double> p(FRAME / 2 + 1);
  for (int k = 0; k <= FRAME / 2; ++k) p[static_cast<std::size_t>(k)] = out[k][0] * out[k][0] + out[k][1] * out[k][1];
  return p;
}

struct NoteLevels {
  double harmonic_db[HARMONICS];  // each harmonic's band against the whole stretch
  double between_db;              // what lies outside the harmonics' bands, the same way
};

NoteLevels Levels(const std::vector<double>& p, double f0) {
  const double bin_hz = static_cast<double>(AUDIO_RATE) / FRAME;
  std::vector<bool> in_band(p.size(), false);
  double total = 0, bands = 0;
  const int low = static_cast<int>(f0 / 2 / bin_hz);  // below half the fundamental: not counted
  for (std::size_t k = static_cast<std::size_t>(low); k < p.size(); ++k) total += p[k];
  NoteLevels l{};
  for (int h = 1; h <= HARMONICS; ++h) {
    const int centre = static_cast<int>(std::lround(h * f0 / bin_hz));
    double e = 0;
    for (int k = centre - BAND_BINS; k <= centre + BAND_BINS; ++k) {
      if (k < low || k >= static_cast<int>(p.size()) || in_band[static_cast<std::size_t>(k)]) continue;
      in_band[static_cast<std::size_t>(k)] = true;
      e += p[static_cast<std::size_t>(k)];
    }
    bands += e;
    l.harmonic_db[h - 1] = 10 * std::log10(std::max(e, 1e-12) / total);
  }
  l.between_db = 10 * std::log10(std::max(total - bands, 1e-12) / total);
  return l;
}

double Rms(const std::vector<std::int32_t>& s) {
  double e = 0;
  for (auto v : s) e += static_cast<double>(v) * v;
  return std::sqrt(e / static_cast<double>(s.size()));
}

double Median(std::vector<double> v) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
  const Emulator emulators[] = {
      {"nuked (reference)", OplEmulator::kNuked, nullptr},
      {"woody (desktop)", OplEmulator::kWoody, nullptr},
      {"dbopl (browser)", OplEmulator::kDosbox, milim::sound::MakeDboplSynth},
  };
  constexpr int E = 3;
  std::vector<std::int32_t> audio[E];
  double cost_ms[E];
  for (int e = 0; e < E; ++e) {
    double cpu = 0;
    audio[e] = RenderMelody(emulators[e], seconds, cpu);
    cost_ms[e] = cpu * 1000 / seconds;
  }

  std::printf("The melody's first %d s, stretches of %d samples (%.1f Hz a bin)\n", seconds, FRAME,
              static_cast<double>(AUDIO_RATE) / FRAME);
  std::printf("%-7s %8s  %s\n", "at s", "f0 Hz",
              "per emulator: between-harmonics dB | largest harmonic difference to nuked dB");
  std::vector<double> between[E], diff[E], diff_woody;
  for (std::size_t at = 0; at + FRAME <= audio[0].size(); at += FRAME) {
    const std::vector<std::int32_t> ref(audio[0].begin() + static_cast<long>(at),
                                        audio[0].begin() + static_cast<long>(at + FRAME));
    if (milim::testing::Rms(ref) < 200) continue;  // a pause between notes
    const double f0 = milim::testing::EstimatePitchHz(ref, AUDIO_RATE, 100, 2000);
    if (f0 <= 0) continue;
    NoteLevels l[E];
    for (int e = 0; e < E; ++e) l[e] = Levels(Spectrum(audio[e].data() + at), f0);
    std::printf("%-7.2f %8.1f ", static_cast<double>(at) / AUDIO_RATE, f0);
    for (int e = 0; e < E; ++e) {
      double worst = 0;
      for (int h = 0; h < HARMONICS; ++h)
        if (l[0].harmonic_db[h] > -40) worst = std::max(worst, std::abs(l[e].harmonic_db[h] - l[0].harmonic_db[h]));
      std::printf("  %6.1f | %4.1f", l[e].between_db, worst);
      between[e].push_back(l[e].between_db);
      if (e > 0) diff[e].push_back(worst);
    }
    double worst = 0;  // the browser's against the desktop's
    for (int h = 0; h < HARMONICS; ++h)
      if (l[1].harmonic_db[h] > -40) worst = std::max(worst, std::abs(l[2].harmonic_db[h] - l[1].harmonic_db[h]));
    diff_woody.push_back(worst);
    std::printf("\n");
  }
  std::printf("\n%-20s %12s %12s %14s %10s %12s\n", "emulator", "between dB", "to nuked dB",
              "to woody dB", "RMS", "ms per s");
  for (int e = 0; e < E; ++e) {
    std::printf("%-20s %12.1f %12s %14s %10.0f %12.2f\n", emulators[e].name, Median(between[e]),
                e == 0 ? "-" : std::to_string(Median(diff[e])).substr(0, 4).c_str(),
                e == 2 ? std::to_string(Median(diff_woody)).substr(0, 4).c_str() : "-",
                Rms(audio[e]), cost_ms[e]);
  }
  std::printf("(medians over the notes; RMS of the whole stretch, the card's own level)\n");
  return 0;
}
