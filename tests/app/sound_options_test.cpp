// The sound options, heard in the WAV that a headless run records: the title's melody on the FM
// card, on the speaker or not at all, the volume, and the voice clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "app/cli_support.h"
#include "sound/ukol.h"
#include "support/menu_keys.h"

namespace milim::testing {
namespace {

constexpr int RATE = 44100;
constexpr int WINDOW = RATE / 10;  // 100 ms
// Three seconds of the title with its melody, then the instructions and the menu's exit line.
const std::string TITLE_SCRIPT =
    "wait 3000\nkey Space\nkey Space\nkey " + testing::ExitMenuKey() + "\n";

int Peak(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  int peak = 0;
  for (std::size_t i = from; i < to && i < s.size(); ++i) peak = std::max(peak, std::abs(s[i]));
  return peak;
}

// The share of a window's samples that stand above half its peak: near 1 for a square wave,
// far less for the FM card's rounder waves.
double FlatTopShare(const std::vector<std::int16_t>& s, std::size_t from) {
  const int peak = Peak(s, from, from + WINDOW);
  if (peak == 0) return 0;
  int n = 0;
  for (std::size_t i = from; i < from + WINDOW; ++i) n += 2 * std::abs(s[i]) > peak;
  return static_cast<double>(n) / WINDOW;
}

// Frequency in Hz from the sign changes within a window.
int CrossingHz(const std::vector<std::int16_t>& s, std::size_t from) {
  int crossings = 0;
  for (std::size_t i = from + 1; i < from + WINDOW; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  return crossings * RATE / WINDOW / 2;
}

// The RMS of a recording's sounding part: its 100 ms windows within 18 dB of the loudest.
double SoundingRms(const std::vector<std::int16_t>& s) {
  std::vector<double> power;
  for (std::size_t at = 0; at + WINDOW <= s.size(); at += WINDOW) {
    double sum = 0;
    for (std::size_t i = at; i < at + WINDOW; ++i) sum += double(s[i]) * s[i];
    power.push_back(sum / WINDOW);
  }
  const double loudest = power.empty() ? 0 : *std::max_element(power.begin(), power.end());
  double sum = 0;
  int n = 0;
  for (double p : power)
    if (p > 0 && p * 64 >= loudest) {
      sum += p;
      ++n;
    }
  return n > 0 ? std::sqrt(sum / n) : 0;
}

// What a run recorded that another run of the same script did not: from the first sample
// where they differ to where their common end begins.
std::vector<std::int16_t> Added(const std::vector<std::int16_t>& with,
                                const std::vector<std::int16_t>& without) {
  std::size_t head = 0, tail = 0;
  while (head < with.size() && head < without.size() && with[head] == without[head]) ++head;
  while (tail < with.size() - head && tail < without.size() - head &&
         with[with.size() - 1 - tail] == without[without.size() - 1 - tail])
    ++tail;
  return {with.begin() + static_cast<std::ptrdiff_t>(head),
          with.end() - static_cast<std::ptrdiff_t>(tail)};
}

class SoundOptions : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = FreshDir(true); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the script headless with `options` and returns the WAV it recorded.
  Wav Record(const std::string& script, const std::string& options, int exit_code = 0,
             int seed = 7) {
    std::ofstream(dir_ / "run.script") << script;
    std::filesystem::remove(dir_ / "out.wav");
    const testing::RunResult r = testing::RunMilim(
        dir_, "--headless --script run.script --data-dir . --seed " + std::to_string(seed) +
                  " --record-audio out.wav " + options);
    EXPECT_EQ(r.exit_code, exit_code) << options << "\n" << r.err;
    Wav wav;
    EXPECT_TRUE(ReadWav(dir_ / "out.wav", wav)) << options;
    return wav;
  }

  std::filesystem::path dir_;
};

TEST_F(SoundOptions, FmIsTheDefaultAndSoundsDuringTheTitleIn44100HzMono16BitPcm) {
  struct Case {
    const char* options;
    const char* blaster;  // the BLASTER variable, null: not set
  };
  // The card answers at any port BLASTER may name.
  for (const Case& c : {Case{"", nullptr}, Case{"--sound fm", nullptr}, Case{"", "A240 I5 D1 T3"}}) {
    SCOPED_TRACE(std::string(c.options) + (c.blaster ? std::string(" BLASTER=") + c.blaster : ""));
    if (c.blaster)
      setenv("BLASTER", c.blaster, 1);
    else
      unsetenv("BLASTER");
    const Wav wav = Record(TITLE_SCRIPT, c.options);
    unsetenv("BLASTER");
    EXPECT_EQ(wav.format, 1);  // PCM
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.rate, 44100u);
    EXPECT_EQ(wav.bits, 16);
    ASSERT_GE(wav.samples.size(), 3u * RATE);  // program time: the three seconds waited
    int sounding = 0, square = 0;
    for (std::size_t at = 0; at + WINDOW <= 3u * RATE; at += WINDOW) {
      sounding += Peak(wav.samples, at, at + WINDOW) > 500;
      square += FlatTopShare(wav.samples, at) > 0.9;
    }
    EXPECT_GE(sounding, 28) << "the melody should sound through the title";
    EXPECT_LE(square, 3) << "the FM card's voices are not the speaker's square wave";
  }
}

TEST_F(SoundOptions, SpeakerPlaysTheMelodyAsASquareWave) {
  const Wav wav = Record(TITLE_SCRIPT, "--sound speaker");
  ASSERT_GE(wav.samples.size(), 3u * RATE);
  int square = 0;
  std::set<int> pitches;  // in 25 Hz steps
  for (std::size_t at = 0; at + WINDOW <= 3u * RATE; at += WINDOW) {
    if (FlatTopShare(wav.samples, at) <= 0.9) continue;
    ++square;
    const int hz = CrossingHz(wav.samples, at);
    EXPECT_GT(hz, 50);
    pitches.insert((hz + 12) / 25);
  }
  EXPECT_GE(square, 24) << "the speaker gives a square wave";
  EXPECT_GE(pitches.size(), 4u) << "a melody, not one tone";
}

TEST_F(SoundOptions, OffRecordsSilenceForTheSameProgramTime) {
  const Wav fm = Record(TITLE_SCRIPT, "--sound fm");
  const Wav off = Record(TITLE_SCRIPT, "--sound off");
  EXPECT_EQ(off.samples.size(), fm.samples.size());
  EXPECT_EQ(Peak(off.samples, 0, off.samples.size()), 0);
}

TEST_F(SoundOptions, VolumeScalesWhatIsRecorded) {
  const Wav full = Record(TITLE_SCRIPT, "--sound speaker");
  const Wav half = Record(TITLE_SCRIPT, "--sound speaker --volume 50");
  const Wav none = Record(TITLE_SCRIPT, "--sound speaker --volume 0");
  const int peak = Peak(full.samples, 0, full.samples.size());
  ASSERT_GT(peak, 1000);
  EXPECT_NEAR(Peak(half.samples, 0, half.samples.size()), peak / 2.0, peak * 0.02);
  EXPECT_EQ(Peak(none.samples, 0, none.samples.size()), 0);
}

// The FM card's melody sets the loudness: the melody on the speaker, the prize's tones and each
// of the game's voice clips sound within 3 dB of it.
TEST_F(SoundOptions, TheSpeakerAndTheVoiceClipsAreAsLoudAsTheFmMelody) {
  // The first answer of word pairs: wrong with seed 7 (clip 6 follows), right with seed 1 (a
  // prize, with its tones when the voice is on).
  constexpr const char* ANSWER_SCRIPT = "key Space\nkey Space\nkey 1\nkey 1\nkey Enter\n";
  const double fm = SoundingRms(Record(TITLE_SCRIPT, "--sound fm").samples);
  ASSERT_GT(fm, 300);
  std::vector<std::pair<std::string, double>> heard = {
      {"the melody on the speaker", SoundingRms(Record(TITLE_SCRIPT, "--sound speaker").samples)}};

  const std::filesystem::path clips = dir_ / "clips";
  std::filesystem::create_directory(clips);
  for (int clip = 2; clip <= 6; ++clip) {
    const std::string name = "vt" + std::to_string(clip) + ".dts";
    std::filesystem::rename(dir_ / name, clips / name);
  }
  const Wav right = Record(ANSWER_SCRIPT, "", 3, 1);
  heard.emplace_back("the prize's tones",
                     SoundingRms(Added(Record(ANSWER_SCRIPT, "--voice", 3, 1).samples,
                                       right.samples)));
  // Each clip in turn as the one a wrong answer plays.
  const Wav wrong = Record(ANSWER_SCRIPT, "", 3);
  for (int clip = 2; clip <= 6; ++clip) {
    const std::string name = "vt" + std::to_string(clip) + ".dts";
    std::filesystem::copy_file(clips / name, dir_ / "vt6.dts",
                               std::filesystem::copy_options::overwrite_existing);
    heard.emplace_back(name, SoundingRms(Added(Record(ANSWER_SCRIPT, "--voice", 3).samples,
                                               wrong.samples)));
  }
  for (const auto& [what, rms] : heard) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(20 * std::log10(rms / fm), 0.0, 3.0) << "RMS " << rms << " against " << fm;
  }
}

// After the first answer of a word-pairs screen (right or wrong), the exercise asks for a voice
// clip: with --voice the clip plays on the speaker and the program waits for it to end.
TEST_F(SoundOptions, VoicePlaysAClipAfterAnAnswer) {
  constexpr const char* ANSWER_SCRIPT =
      "key Space\nkey Space\nkey 1     # word pairs\nkey 1     # level\nkey Enter\n";
  constexpr std::size_t CLIP_BYTES = 54 * 128;  // the most a clip holds
  const double clip_seconds = CLIP_BYTES * 8.0 / KOL_SAMPLE_RATE;

  // Without clip files the switch changes nothing: a missing clip plays nothing.
  for (int clip = 2; clip <= 6; ++clip)
    std::filesystem::remove(dir_ / ("vt" + std::to_string(clip) + ".dts"));
  const Wav plain = Record(ANSWER_SCRIPT, "", 3);
  const Wav no_files = Record(ANSWER_SCRIPT, "--voice", 3);
  EXPECT_EQ(no_files.samples.size(), plain.samples.size());

  // Clips of one length, so that whichever the answer asks for, the run grows by it.
  for (int clip = 2; clip <= 6; ++clip)
    std::ofstream(dir_ / ("vt" + std::to_string(clip) + ".dts"), std::ios::binary)
        << std::string(CLIP_BYTES, '\x0F');
  const Wav without = Record(ANSWER_SCRIPT, "", 3);
  const Wav with = Record(ANSWER_SCRIPT, "--voice", 3);
  EXPECT_EQ(without.samples.size(), plain.samples.size()) << "clips play only with --voice";
  const double longer =
      (static_cast<double>(with.samples.size()) - static_cast<double>(without.samples.size())) /
      RATE;
  EXPECT_NEAR(longer, clip_seconds, 0.02);

  // The clip's bits, four high and four low, make a square wave of about 8 kHz at the end.
  const std::size_t clip_start =
      with.samples.size() - static_cast<std::size_t>(clip_seconds * RATE);
  const int hz = CrossingHz(with.samples, clip_start + RATE / 4);
  EXPECT_NEAR(hz, KOL_SAMPLE_RATE / 8, 300);
}

}  // namespace
}  // namespace milim::testing
