// The melody player with a kit double: the element table, the loop of a channel, the rate
// factor, the speaker-only case and NO_MUSIC; the speaker frequency table and the 6-byte real.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sound/fake_kit.h"
#include "sound/soundb.h"

namespace milim {
namespace {

using testing::SoundFixtureBase;
using Log = std::vector<std::string>;

// A melody block from its channels' elements.
std::vector<std::uint8_t> Melody(std::vector<std::vector<std::uint8_t>> channels,
                                 std::vector<std::uint8_t> temp = {0x81, 0, 0, 0, 0, 0}) {
  std::vector<std::uint8_t> m;
  m.push_back(static_cast<std::uint8_t>(channels.size()));
  for (auto b : temp) m.push_back(b);
  for (const auto& c : channels) {
    m.push_back(static_cast<std::uint8_t>(c.size() / 2));
    m.push_back(static_cast<std::uint8_t>((c.size() / 2) >> 8));
  }
  for (const auto& c : channels)
    for (auto b : c) m.push_back(b);
  return m;
}

class MelodyPlayer : public SoundFixtureBase, public ::testing::Test {
 protected:
  // The kit calls of each of the next n ticks.
  std::vector<Log> Ticks(int n) {
    std::vector<Log> out;
    for (int i = 0; i < n; ++i) {
      TIMER_INTERRUPT();
      out.push_back(kit.Take());
    }
    return out;
  }
  // The melody must outlive the playing.
  void StartFm(const std::vector<std::uint8_t>& m) { StartFm(m.data()); }
  void StartFm(FARR_PTR m) {
    SOUNDB.FM_PRESENT = true;
    INIT_MELODY(m);
    kit.Take();
  }
};

TEST_F(MelodyPlayer, ElementsCommandsAndTheLoopOfAChannel) {
  const auto m = Melody({
      {
          0xFE, 50,    // velocity 50
          60,   0,     // note 60, one tick
          0xFD, 7,     // program 7
          0xFF, 1,     // rest, two ticks
          0xFB, 6,     // F sharp
          65,   1,     // two ticks
          66,   0,     // sharpened to 67
          0x80, 0x33,  // no meaning: ignored
          0xF9, 2,     // transpose +2
          0xFA, 2,     // D flat
          62,   0,     // 62 + 2 = 64
      },
      {50, 1},  // channel 1: note 50 again and again, two ticks each
  });
  StartFm(m);
  const std::vector<Log> want = {
      {"on 0 60 50", "on 1 50 64"},
      {"off 0 60", "prog 0 7"},
      {"off 1 50", "on 1 50 64"},
      {"on 0 65 50"},
      {"off 1 50", "on 1 50 64"},
      {"off 0 65", "on 0 67 50"},
      // The flat set by channel 0 holds for channel 1 in the same tick.
      {"off 0 67", "on 0 64 50", "off 1 50", "on 1 49 64"},
      // Channel 0 starts over; its transpose and the key signature stay: 60 + 2 = 62, flat: 61.
      {"off 0 64", "on 0 61 50"},
      {"off 0 61", "prog 0 7", "off 1 49", "on 1 49 64"},
  };
  EXPECT_EQ(Ticks(static_cast<int>(want.size())), want);
  EXPECT_EQ(SOUNDB.TRANSPOSE[0], 2);
  EXPECT_EQ(SOUNDB.TRANSPOSE[1], 0);
}

TEST_F(MelodyPlayer, RateFactorSetsTheTick) {
  struct Case {
    std::vector<std::uint8_t> temp;
    double T;
    std::uint32_t divisor;
  };
  const Case cases[] = {
      {{0x82, 0, 0, 0, 0, 0}, 2.0, 32767}, {{0x81, 0, 0, 0, 0, 0}, 1.0, 0},
      {{0x00, 0, 0, 0, 0, 0}, 1.0, 0},     {{0x80, 0, 0, 0, 0, 0x80}, 1.0, 0},
      {{0x80, 0, 0, 0, 0, 0}, 0.5, 0},     {{0x83, 0, 0, 0, 0, 0}, 4.0, 16384},
  };
  for (const auto& c : cases) {
    SOUNDB = {};
    const auto m = Melody({{0xFF, 0}}, c.temp);
    INIT_MELODY(m.data());
    EXPECT_EQ(SOUNDB.TEMP, c.T);
    EXPECT_EQ(platform::TimerDivisor(), c.divisor);
    EXPECT_TRUE(SOUNDB.MUSIC_ON);
  }
}

TEST_F(MelodyPlayer, NoMusicSendsSixteenNoteOffsAndRestoresTheRate) {
  StartFm(MANGINA1);
  EXPECT_EQ(platform::TimerDivisor(), 32767u);
  Ticks(10);
  NO_MUSIC();
  Log want;
  for (int c = 0; c < 16; ++c)
    want.push_back("off " + std::to_string(c) + " " +
                   std::to_string(c < 4 ? SOUNDB.CURRENT_NOTE_NUM[c] : 0));
  EXPECT_EQ(SOUNDB.CURRENT_NOTE_NUM[0], 0x39 + 24);  // the tune's second note sounds
  EXPECT_EQ(kit.Take(), want);
  EXPECT_FALSE(SOUNDB.MUSIC_ON);
  EXPECT_EQ(platform::TimerDivisor(), 0u);
  EXPECT_EQ(Ticks(3), (std::vector<Log>{{}, {}, {}}));  // the tick passes by
}

TEST_F(MelodyPlayer, WithoutFmOnlyChannelZeroPlaysAndTheKitIsNotUsed) {
  SOUNDB.FM_PRESENT = false;
  INIT_MELODY(MANGINA1);
  EXPECT_EQ(SOUNDB.VOICES_NUM, 1);
  EXPECT_EQ(SOUNDB.MELODY_START[3], 7 + 8 + 2 * (67 + 35 + 35));  // all channels were laid out
  Ticks(800);
  EXPECT_TRUE(kit.Take().empty());
  EXPECT_EQ(SOUNDB.VOLUME[0], 127);
  EXPECT_EQ(SOUNDB.TRANSPOSE[0], 24);
  EXPECT_EQ(SOUNDB.CURRENT_NOTE_NUM[1], 0);  // never touched
  NO_MUSIC();
  EXPECT_TRUE(kit.Take().empty());
}

TEST_F(MelodyPlayer, ChannelMadeOnlyOfCommandsRestsInsteadOfHanging) {
  const auto m = Melody({{0xFE, 10, 0xFB, 3}, {}});
  StartFm(m);
  EXPECT_EQ(Ticks(2), (std::vector<Log>{{}, {}}));
  EXPECT_EQ(SOUNDB.VOLUME[0], 10);
  EXPECT_EQ(SOUNDB.CURRENT_NOTE_NUM[1], MELODY_REST);
}

TEST(SpeakerFrequencies, TableValues) {
  struct Case {
    int pitch;
    std::uint16_t hz;
  };
  for (const Case& c : {Case{0, 16}, Case{2, 18}, Case{3, 19}, Case{21, 54}, Case{33, 109},
                        Case{45, 219}, Case{57, 440}, Case{60, 523}, Case{69, 880}, Case{71, 987},
                        Case{84, 2093}, Case{127, 25087}})
    EXPECT_EQ(NOTE_FREQ[c.pitch], c.hz) << c.pitch;
  for (int n = 1; n < 128; ++n) EXPECT_GT(NOTE_FREQ[n], NOTE_FREQ[n - 1]) << n;
}

TEST(Real48, Values) {
  struct Case {
    std::array<std::uint8_t, 6> bytes;
    double value;
  };
  for (const Case& c : {Case{{0x81, 0, 0, 0, 0, 0}, 1.0}, Case{{0x82, 0, 0, 0, 0, 0}, 2.0},
                        Case{{0x00, 1, 2, 3, 4, 5}, 0.0}, Case{{0x80, 0, 0, 0, 0, 0x80}, -0.5},
                        Case{{0x82, 0, 0, 0, 0, 0x40}, 3.0},
                        Case{{0x81, 1, 0, 0, 0, 0}, 1.0 + std::ldexp(1.0, -39)},
                        Case{{0x84, 0, 0, 0, 0, 0x20}, 10.0}})
    EXPECT_EQ(Real48(c.bytes.data()), c.value);
}

}  // namespace
}  // namespace milim
