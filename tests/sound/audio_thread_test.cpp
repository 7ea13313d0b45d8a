// The main flow and an audio thread share the melody state and the chip: the audio thread runs
// the chip and the tick under the interrupt lock, as the audio engine does, while the main flow
// starts and stops the melody and plays notes of its own. Built with ThreadSanitizer this shows
// any access that the lock does not cover.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "sound/sbkit.h"
#include "sound/sound_mode.h"
#include "sound/soundb.h"

namespace milim {
namespace {

TEST(SoundWithAnAudioThread, MainFlowAndTickShareStateUnderTheLock) {
  platform::ResetProgramState();
  sound::SoundCardConfig config;
  InstallSoundCard(&config);
  SoundbStartup();
  sound::SoundCard* card = InstalledSoundCard();

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    std::vector<std::int32_t> out(64);
    while (!stop.load()) {
      platform::InterruptsOff off;
      card->Mix(out.data(), static_cast<int>(out.size()));
      if (auto tick = platform::GetIntVec(0x1C)) tick();
      blocks.fetch_add(1);
    }
  });

  for (int round = 0; round < 30; ++round) {
    INIT_MELODY(MANGINA1);
    const int until = blocks.load() + 20;
    while (blocks.load() < until) {
    }
    NO_MUSIC();
    SBFD_PROGRAM_CHANGE(9, 3);
    SBFD_NOTE_ON(9, 60, 100);
    SBFD_NOTE_OFF(9, 60, 0);
  }
  stop = true;
  audio.join();
  EXPECT_FALSE(SOUNDB.MUSIC_ON);
  EXPECT_EQ(platform::TimerDivisor(), 0u);

  platform::ExitProc = nullptr;
  SOUND_EXIT();
  InstallSoundCard(nullptr);
}

}  // namespace
}  // namespace milim
