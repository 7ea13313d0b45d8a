// The cost of the built-in melody on the emulated card: one second of audio, with the FM chip
// rendered between the timer ticks that drive the player, for each OPL2 emulator.
#include <benchmark/benchmark.h>

#include <vector>

#include "headless/headless.h"
#include "platform/platform.h"
#include "sound/sound_mode.h"
#include "sound/soundb.h"

namespace {

using milim::sound::OplEmulator;

void BM_MelodySecondOfAudio(benchmark::State& state) {
  milim::platform::ResetProgramState();
  milim::sound::SoundCardConfig card;
  card.emulator = static_cast<OplEmulator>(state.range(0));
  milim::InstallSoundCard(&card);
  milim::SoundbStartup();
  milim::INIT_MELODY(milim::MANGINA1);
  milim::sound::SoundCard* chip = milim::InstalledSoundCard();

  // The tick falls every divisor/1193180 s; counted in samples without drift.
  const std::uint64_t divisor = 32767;
  std::vector<std::int32_t> out(milim::platform::AUDIO_RATE);
  std::uint64_t ticks = 0, pos = 0;
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0);
    std::size_t done = 0;
    while (done < out.size()) {
      const std::uint64_t next_tick =
          ((ticks + 1) * divisor * milim::platform::AUDIO_RATE + milim::platform::PIT_HZ - 1) /
          milim::platform::PIT_HZ;
      const std::size_t n = std::min<std::size_t>(next_tick - pos, out.size() - done);
      chip->Mix(out.data() + done, static_cast<int>(n));
      done += n;
      pos += n;
      if (pos == next_tick) {
        milim::TIMER_INTERRUPT();
        ++ticks;
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(milim::sound::OplEmulatorName(card.emulator));
  milim::NO_MUSIC();
  milim::InstallSoundCard(nullptr);
  milim::platform::ExitProc = nullptr;
}
BENCHMARK(BM_MelodySecondOfAudio)
    ->Arg(static_cast<int>(OplEmulator::kWoody))
    ->Arg(static_cast<int>(OplEmulator::kNuked))
    ->Arg(static_cast<int>(OplEmulator::kMame))
    ->Unit(benchmark::kMillisecond);

// The same through the machine's audio engine, as the program hears it: the headless backend
// renders a second of program time, mixing the chip and the speaker and running the ticks.
void BM_MelodyThroughTheAudioEngine(benchmark::State& state) {
  milim::platform::ResetProgramState();
  milim::platform::HeadlessOptions options;
  options.keep_audio = true;
  milim::platform::InstallHeadlessBackend(options);
  milim::SetSoundMode(milim::SoundMode::kFm);
  milim::SoundbStartup();
  milim::INIT_MELODY(milim::MANGINA1);
  for (auto _ : state) milim::platform::Delay(1000);
  milim::NO_MUSIC();
  milim::InstallSoundCard(nullptr);
  milim::platform::ExitProc = nullptr;
  milim::platform::ResetMachine();
}
BENCHMARK(BM_MelodyThroughTheAudioEngine)->Unit(benchmark::kMillisecond);

}  // namespace
