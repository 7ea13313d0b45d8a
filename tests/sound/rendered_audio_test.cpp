// What the machine actually sounds, rendered by the headless audio engine: the FM chip's pitch,
// the speaker's pitch, the melody's opening on the speaker at the melody's tick, the silent
// mode, and the voice clips.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "headless/headless.h"
#include "sound/audio_analysis.h"
#include "sound/sbkit.h"
#include "sound/sound_mode.h"
#include "sound/soundb.h"
#include "sound/ukol.h"
#include "support/files.h"

namespace milim {
namespace {

constexpr int kRate = platform::AUDIO_RATE;

std::vector<std::int32_t> Audio() {
  const auto a = platform::HeadlessAudio();
  return {a.begin(), a.end()};
}

std::vector<std::int32_t> Slice(const std::vector<std::int32_t>& s, double from_s, double to_s) {
  const auto b = std::min(s.size(), static_cast<std::size_t>(to_s * kRate));
  const auto a = std::min(b, static_cast<std::size_t>(from_s * kRate));
  return {s.begin() + static_cast<std::ptrdiff_t>(a), s.begin() + static_cast<std::ptrdiff_t>(b)};
}

class RenderedSound : public ::testing::Test {
 protected:
  RenderedSound() {
    platform::ResetProgramState();
    platform::HeadlessOptions options;
    options.keep_audio = true;
    platform::InstallHeadlessBackend(options);
  }
  ~RenderedSound() override {
    platform::ExitProc = nullptr;
    InstallSoundCard(nullptr);
    platform::SetMuted(false);
    // The clip buffer lives for the whole run; a test's run ends here.
    platform::FreeMem(KOLVAR.BUF1, KOL_BUFFER_BYTES);
    KOLVAR = {};
    SOUNDB = {};
  }
};

TEST_F(RenderedSound, FmNote69Sounds440Hz) {
  SetSoundMode(SoundMode::kFm);
  SoundbStartup();
  ASSERT_TRUE(SOUNDB.FM_PRESENT);
  SBFD_PROGRAM_CHANGE(0, 5);
  SBFD_NOTE_ON(0, 69, 127);
  platform::Delay(600);
  const auto steady = Slice(Audio(), 0.3, 0.6);
  ASSERT_GT(testing::Rms(steady), 200.0);
  EXPECT_NEAR(testing::EstimatePitchHz(steady, kRate), 440.0, 1.0);
}

TEST_F(RenderedSound, SpeakerPitch57Sounds440Hz) {
  SetSoundMode(SoundMode::kSpeaker);
  SoundbStartup();
  ASSERT_FALSE(SOUNDB.FM_PRESENT);
  SOUNDB.CURRENT_NOTE_NUM[0] = 57;
  NOTE_ON(0);
  platform::Delay(300);
  SWITCH_SOUND_OFF();
  platform::Delay(100);
  const auto a = Audio();
  EXPECT_NEAR(testing::EstimatePitchHz(Slice(a, 0.05, 0.3), kRate), 440.0, 1.0);
  EXPECT_LT(testing::Rms(Slice(a, 0.35, 0.4)), 50.0);
}

// Without FM, the tune's first seven notes at their speaker frequencies and lengths, at the tick
// of rate factor 2 (divisor 32767): each note's middle at its pitch, and the pitch changing at
// each note's end.
TEST_F(RenderedSound, WithoutFmTheMelodyOpensOnTheSpeakerInTime) {
  SetSoundMode(SoundMode::kSpeaker);
  SoundbStartup();
  INIT_MELODY(MANGINA1);
  platform::Delay(3000);
  NO_MUSIC();
  platform::Delay(100);
  const auto a = Audio();

  std::size_t onset = 0;
  while (onset < a.size() && std::abs(a[onset]) < 1000) ++onset;
  ASSERT_LT(onset, static_cast<std::size_t>(kRate / 10));
  const double t0 = static_cast<double>(onset) / kRate;
  const double tick = 32767.0 / platform::PIT_HZ;

  struct Note {
    int pitch, ticks;
  };
  const Note opening[] = {{79, 8}, {81, 16}, {79, 8}, {77, 16}, {76, 8}, {77, 8}, {74, 24}};
  auto pitch_at = [&](double from, double to) {
    return testing::EstimatePitchHz(Slice(a, t0 + from, t0 + to), kRate, 800, 4000);
  };
  double start = 0;
  for (std::size_t i = 0; i < std::size(opening); ++i) {
    const double end = start + opening[i].ticks * tick;
    const double hz = NOTE_FREQ[opening[i].pitch];
    const double mid = (start + end) / 2;
    EXPECT_NEAR(pitch_at(mid - 0.02, mid + 0.02), hz, hz * 0.005) << "note " << i + 1;
    EXPECT_NEAR(pitch_at(end - 0.013, end - 0.003), hz, hz * 0.01) << "end of note " << i + 1;
    if (i + 1 < std::size(opening)) {
      const double next = NOTE_FREQ[opening[i + 1].pitch];
      EXPECT_NEAR(pitch_at(end + 0.003, end + 0.013), next, next * 0.01)
          << "start of note " << i + 2;
    }
    start = end;
  }
  // After NO_MUSIC the speaker is silent.
  EXPECT_LT(testing::Rms(Slice(a, 3.05, 3.1)), 50.0);
}

TEST_F(RenderedSound, SoundOffIsSilent) {
  SetSoundMode(SoundMode::kOff);
  SoundbStartup();
  INIT_MELODY(MANGINA1);
  platform::Delay(1000);
  NO_MUSIC();
  platform::Sound(500);
  platform::Delay(200);
  platform::NoSound();
  const auto a = Audio();
  ASSERT_GE(a.size(), static_cast<std::size_t>(kRate));
  for (auto v : a) ASSERT_EQ(v, 0);
}

// ---- voice clips

class VoiceClips : public RenderedSound {
 protected:
  VoiceClips() { dir_ = testing::FreshDataDir(); }
  void Write(const char* name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // The program time a call of KOL takes, in milliseconds.
  std::uint64_t Time(std::int16_t n) {
    const std::uint64_t t = platform::ProgramTimeNs();
    KOL(n);
    return (platform::ProgramTimeNs() - t) / 1000000;
  }
  static std::uint64_t ClipMs(std::uint32_t bytes) {
    return (std::uint64_t{bytes} * 8 * 1000 + KOL_SAMPLE_RATE - 1) / KOL_SAMPLE_RATE;
  }
  std::filesystem::path dir_;
};

TEST_F(VoiceClips, NumbersChooseTheirFiles) {
  // Each file a different number of records, so the time played tells which one played.
  for (int f = 2; f <= 6; ++f) {
    const std::string name = "vt" + std::to_string(f) + ".dts";
    Write(name.c_str(), std::vector<std::uint8_t>(128u * static_cast<unsigned>(f), 0x0F));
  }
  KOLVAR.SWRM = '1';
  struct Case {
    std::int16_t n;
    std::uint32_t records;
  };
  for (const Case& c : {Case{1, 2}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{7, 4}, Case{5, 5},
                        Case{6, 6}, Case{0, 6}, Case{-3, 6}})
    EXPECT_EQ(Time(c.n), ClipMs(128 * c.records)) << "KOL(" << c.n << ")";
}

TEST_F(VoiceClips, KolOneAndTwoPlayTheSameClip) {
  std::vector<std::uint8_t> clip(512);
  for (std::size_t i = 0; i < clip.size(); ++i) clip[i] = static_cast<std::uint8_t>(i * 37 + 11);
  Write("vt2.dts", clip);
  KOLVAR.SWRM = '1';
  // Each clip starts on a sample boundary (a multiple of 10 ms) after a quiet spell.
  KOL(1);
  platform::Delay(static_cast<std::uint32_t>(200 - ClipMs(512) % 10));
  const std::size_t second = Audio().size();
  KOL(2);
  platform::Delay(200);
  const auto a = Audio();
  const std::size_t n = static_cast<std::size_t>(ClipMs(512)) * kRate / 1000;
  // The same bits: the same samples, but for what is left of the first clip's fading tail.
  int worst = 0;
  for (std::size_t i = 0; i < n; ++i) worst = std::max(worst, std::abs(a[i] - a[second + i]));
  EXPECT_LE(worst, 2);
  EXPECT_GT(testing::Rms(Slice(a, 0, 0.05)), 1000.0);
}

TEST_F(VoiceClips, PlaysWholeRecordsInFullGroupsUpTo54) {
  // 1000 bytes: 7 whole records, 896 bytes. Their bits make an 8 kHz square wave; the 104 bytes
  // after them would sound if they were played.
  std::vector<std::uint8_t> clip(1000, 0x0F);
  for (std::size_t i = 896; i < clip.size(); ++i) clip[i] = 0xFF;
  Write("vt3.dts", clip);
  KOLVAR.SWRM = '1';
  EXPECT_EQ(Time(3), ClipMs(896));
  EXPECT_EQ(KOLVAR.RECREAD, 7);
  EXPECT_EQ(KOLVAR.BUFFER_LENGTH, 896);
  platform::Delay(100);
  const auto a = Audio();
  const double played_s = 896.0 * 8 / KOL_SAMPLE_RATE;
  EXPECT_NEAR(testing::ZeroCrossingHz(Slice(a, 0.01, played_s - 0.01), kRate),
              KOL_SAMPLE_RATE / 8.0, 40.0);
  EXPECT_LT(testing::Rms(Slice(a, played_s + 0.01, played_s + 0.05)), 300.0);

  // A longer file than the buffer holds: its first 54 records.
  Write("vt4.dts", std::vector<std::uint8_t>(60 * 128, 0x55));
  EXPECT_EQ(Time(4), ClipMs(54 * 128));
  EXPECT_EQ(KOLVAR.RECREAD, 54);
}

TEST_F(VoiceClips, SilentSettingsAndMissingFiles) {
  Write("vt2.dts", std::vector<std::uint8_t>(256, 0x0F));
  const std::uint32_t free_heap = platform::MemAvail();

  // '3': returns at once, no buffer, no file.
  KOLVAR.SWRM = '3';
  EXPECT_EQ(Time(2), 0u);
  EXPECT_EQ(KOLVAR.KOLSW1, 0);
  EXPECT_EQ(KOLVAR.FILENAME.length(), 0);
  EXPECT_EQ(platform::MemAvail(), free_heap);

  // The parallel-port device: this machine has no first parallel port, so nothing plays.
  KOLVAR.SWRM = '2';
  EXPECT_EQ(Time(2), 0u);
  EXPECT_EQ(KOLVAR.KOLSW1, 1);
  EXPECT_EQ(platform::MemAvail(), free_heap - KOL_BUFFER_BYTES);

  // A missing file and an empty one play nothing and leave later file operations working.
  KOLVAR.SWRM = '1';
  EXPECT_EQ(Time(5), 0u);
  Write("vt6.dts", {});
  EXPECT_EQ(Time(6), 0u);
  EXPECT_EQ(Time(2), ClipMs(256));
  EXPECT_EQ(platform::IOResult(), 0);

  const auto a = Audio();
  EXPECT_GT(testing::Rms(a), 0.0);  // only the last clip sounded
}

}  // namespace
}  // namespace milim
