// The sound without an audio device (the headless machine has none): the melody still ticks
// and sounds into the rendered stream, and a termination signal during it ends the program in
// order, with the timer tick and rate put back and the sound silent afterwards. Both with the
// FM card and with the PC speaker only.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include "headless/headless.h"
#include "platform/platform.h"
#include "sound/sound_mode.h"
#include "sound/soundb.h"

namespace milim {
namespace {

constexpr int MS_SAMPLES = platform::AUDIO_RATE / 1000;

// Sound is a changing level: within some 10 ms window the samples swing by more than a trace.
// A level held still makes no sound.
bool AnySound(const std::vector<std::int16_t>& audio, std::size_t from, std::size_t to) {
  to = std::min(to, audio.size());
  for (std::size_t at = from; at < to; at += 10 * MS_SAMPLES) {
    const auto begin = audio.begin() + static_cast<std::ptrdiff_t>(at);
    const auto end =
        audio.begin() + static_cast<std::ptrdiff_t>(std::min(to, at + 10 * MS_SAMPLES));
    const auto [lo, hi] = std::minmax_element(begin, end);
    if (*hi - *lo > 16) return true;
  }
  return false;
}

class SoundFaults : public ::testing::TestWithParam<SoundMode> {
 protected:
  void SetUp() override {
    platform::ResetProgramState();
    SetSoundMode(GetParam());
    platform::HeadlessOptions options;
    options.script = "wait 100000\nkey a\n";  // a program run: the signals are taken
    options.script_name = "sound faults";
    options.keep_audio = true;
    ASSERT_FALSE(platform::InstallHeadlessBackend(options).has_value());
    tick_vector_ = platform::GetIntVec(0x1C);
  }
  void TearDown() override { platform::ResetProgramState(); }
  platform::InterruptHandler tick_vector_ = nullptr;
};

TEST_P(SoundFaults, TheMelodyTicksWithoutADeviceAndASignalEndsItInOrder) {
  ASSERT_FALSE(platform::AudioDevicePresent());
  static bool music_on_before_signal;
  music_on_before_signal = false;
  const int code = platform::RunProgram([] {
    SoundbStartup();
    INIT_MELODY(MANGINA1);
    platform::Delay(1500);
    music_on_before_signal = SOUNDB.MUSIC_ON;
    std::raise(SIGTERM);
    for (;;) {  // the program goes on waiting; its next look at the keyboard ends it
      platform::KeyPressed();
      platform::Delay(10);
    }
  });
  EXPECT_EQ(code, 128 + SIGTERM);
  EXPECT_TRUE(music_on_before_signal);
  EXPECT_EQ(platform::TimerDivisor(), 0u);  // the standard rate again
  EXPECT_EQ(platform::GetIntVec(0x1C), tick_vector_);
  EXPECT_EQ(platform::ExitProc, nullptr);

  const std::size_t ended = platform::HeadlessAudio().size();
  platform::Delay(300);  // time goes on after the end: nothing may sound any more
  const std::vector<std::int16_t> audio = platform::HeadlessAudio();
  EXPECT_TRUE(AnySound(audio, 0, 1500 * MS_SAMPLES)) << "the melody made no sound";
  EXPECT_FALSE(AnySound(audio, ended + 50 * MS_SAMPLES, audio.size()))
      << "sound after the program ended";
}

INSTANTIATE_TEST_SUITE_P(Modes, SoundFaults, ::testing::Values(SoundMode::kFm, SoundMode::kSpeaker),
                         [](const ::testing::TestParamInfo<SoundMode>& info) {
                           return info.param == SoundMode::kFm ? "Fm" : "Speaker";
                         });

}  // namespace
}  // namespace milim
