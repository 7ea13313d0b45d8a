#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "headless/headless.h"
#include "platform/platform.h"

namespace milim::platform {
namespace {

std::uint64_t g_ticks;
std::vector<std::uint64_t> g_tick_times;
void CountTick() {
  ++g_ticks;
  if (g_tick_times.size() < 4) g_tick_times.push_back(ProgramTimeNs());
}

class TimerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    HeadlessOptions o;
    o.keep_audio = true;
    ASSERT_FALSE(InstallHeadlessBackend(o).has_value());
    g_ticks = 0;
    g_tick_times.clear();
    SetIntVec(0x1C, CountTick);
  }
  void TearDown() override { ResetProgramState(); }

  // Sign changes of the rendered audio from sample `from` on.
  static int ZeroCrossings(std::size_t from) {
    const auto a = HeadlessAudio();
    int n = 0;
    for (std::size_t i = from + 1; i < a.size(); ++i)
      if ((a[i - 1] < 0) != (a[i] < 0)) ++n;
    return n;
  }
  static void SetTimer0(std::uint16_t divisor) {
    Outp(0x43, 0x36);
    Outp(0x40, static_cast<std::uint8_t>(divisor));
    Outp(0x40, static_cast<std::uint8_t>(divisor >> 8));
  }
};

TEST_F(TimerAudioTest, TickRateFollowsTheDivisorWithoutDrift) {
  ASSERT_FALSE(InstallHeadlessBackend({}).has_value());  // an hour of audio need not be kept
  EXPECT_EQ(TimerDivisor(), 0u);                         // 65536
  Delay(3600u * 1000u);                                  // one hour at the standard rate
  EXPECT_EQ(g_ticks, 3600ull * PIT_HZ / 65536);
  // The first ticks fall on exact multiples of 65536 timer clocks.
  ASSERT_GE(g_tick_times.size(), 2u);
  EXPECT_EQ(g_tick_times[0], 54925494u);  // 65536 / 1193180 s, rounded up to the nanosecond
  EXPECT_EQ(g_tick_times[1], 109850987u);

  // Reprogrammed at 3600 s: the ticks fall on multiples of 32767 timer clocks from then on
  // (one clock more or less would move the first by 838 ns).
  SetTimer0(32767);
  EXPECT_EQ(TimerDivisor(), 32767u);
  g_ticks = 0;
  g_tick_times.clear();
  for (int i = 0; i < 1000; ++i) Delay(7);  // 7 s in odd steps
  EXPECT_EQ(g_ticks, 7ull * PIT_HZ / 32767);
  EXPECT_EQ(g_tick_times, (std::vector<std::uint64_t>{3600027461909u, 3600054923818u,
                                                      3600082385726u, 3600109847635u}));
  SetTimer0(0);
  EXPECT_EQ(TimerDivisor(), 0u);
}

TEST_F(TimerAudioTest, TicksWaitWhileInterruptsAreOffAndOneIsKept) {
  {
    InterruptsOff off;
    Delay(1000);
    EXPECT_EQ(g_ticks, 0u);
  }
  EXPECT_EQ(g_ticks, 1u);  // the held request runs as soon as interrupts are back on
  Delay(1000);
  EXPECT_GE(g_ticks, 18u);
}

TEST_F(TimerAudioTest, Counter0LatchReadsTheCountFromProgramTime) {
  SetTimer0(0);  // restart counter 0 now
  Delay(10);     // 11931 timer clocks; mode 3 counts down by two
  Outp(0x43, 0x00);
  const int low = Inp(0x40);
  const int high = Inp(0x40);
  EXPECT_EQ(low | (high << 8), 65536 - 2 * 11931);

  // A program that polls the count sees it move: a wait for a given high byte ends.
  int polls = 0;
  int h = -1;
  while (h != 0x82 && polls < 100000) {
    Outp(0x43, 0x00);
    Inp(0x40);
    h = Inp(0x40);
    ++polls;
  }
  EXPECT_EQ(h, 0x82);
}

TEST_F(TimerAudioTest, SpeakerPlaysCounter2AtItsFrequency) {
  for (int hz : {440, 1000, 2500}) {
    SCOPED_TRACE(hz);
    Sound(static_cast<std::uint16_t>(hz));
    EXPECT_EQ(Inp(0x61) & 3, 3);
    Delay(100);  // let the speaker settle
    const std::size_t from = HeadlessAudio().size();
    Delay(1000);
    NoSound();
    const double measured = ZeroCrossings(from) / 2.0;
    const double expected = PIT_HZ / (PIT_HZ / hz);
    EXPECT_NEAR(measured, expected, expected * 0.01 + 1);
  }
}

TEST_F(TimerAudioTest, SoundAtEighteenHertzOrLessChangesNothing) {
  Sound(18);
  Sound(1);
  EXPECT_EQ(Inp(0x61) & 3, 0);
  Delay(200);
  for (std::int16_t v : HeadlessAudio()) ASSERT_EQ(v, 0);
  Sound(19);  // the lowest tone there is
  EXPECT_EQ(Inp(0x61) & 3, 3);
}

TEST_F(TimerAudioTest, DirectSpeakerBitWritesAreHeard) {
  const std::size_t from = HeadlessAudio().size();
  for (int i = 0; i < 500; ++i) {  // 250 Hz, gate closed, bit 1 toggled by hand
    Outp(0x61, static_cast<std::uint8_t>(i % 2 ? 0 : 2));
    Delay(2);
  }
  EXPECT_NEAR(ZeroCrossings(from + 4410) / 2.0, 225, 3);  // after the first 100 ms
}

TEST_F(TimerAudioTest, QueuedOneBitStreamsPlayAtTheirRate) {
  std::vector<std::uint8_t> bits(63800 / 8);
  for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = (i % 2) ? 0x00 : 0xFF;  // 16-bit period
  const std::uint32_t ms = QueueSpeakerBits(bits.data(), 63800, 63800);
  EXPECT_EQ(ms, 1000u);
  EXPECT_EQ(QueueSpeakerBits(bits.data(), 3, 63800), 1u);  // rounded up
  const std::size_t from = HeadlessAudio().size();
  Delay(ms);
  EXPECT_NEAR(ZeroCrossings(from + 4410) / 2.0, 63800.0 / 16 * 0.9, 40);
  const std::size_t after = HeadlessAudio().size();
  Delay(500);
  // Silence once the stream has played out (the DC blocker decays within the first 100 ms).
  const auto a = HeadlessAudio();
  for (std::size_t i = after + 4410; i < a.size(); ++i) ASSERT_LT(std::abs(a[i]), 20) << i;
}

TEST_F(TimerAudioTest, VolumeAndMuteScaleTheOutput) {
  auto peak = [](std::size_t from) {
    int p = 0;
    const auto a = HeadlessAudio();
    for (std::size_t i = from; i < a.size(); ++i) p = std::max(p, std::abs(int{a[i]}));
    return p;
  };
  Sound(500);
  Delay(200);
  std::size_t from = HeadlessAudio().size();
  Delay(200);
  const int full = peak(from);
  SetVolume(50);
  from = HeadlessAudio().size();
  Delay(200);
  EXPECT_NEAR(peak(from), full / 2, full / 20);
  SetMuted(true);
  from = HeadlessAudio().size();
  Delay(200);
  EXPECT_EQ(peak(from), 0);
}

class Constant : public AudioSource {
 public:
  void Mix(std::int32_t* out, int n) override {
    for (int i = 0; i < n; ++i) out[i] += 1000;
    mixed += n;
  }
  int mixed = 0;
};

TEST_F(TimerAudioTest, FmSourceIsMixedIn) {
  Constant fm;
  SetFmSource(&fm);
  Delay(100);
  SetFmSource(nullptr);
  EXPECT_EQ(fm.mixed, 4410);
  const auto a = HeadlessAudio();
  ASSERT_EQ(a.size(), 4410u);
  EXPECT_EQ(a[100], 1000);
}

// Ports outside the timer and the speaker go to the device attached there.
class Latch : public IoDevice {
 public:
  void Write(std::uint16_t port, std::uint8_t value) override { last = {port, value}; }
  std::uint8_t Read(std::uint16_t port) override { return static_cast<std::uint8_t>(port); }
  std::pair<std::uint16_t, std::uint8_t> last{};
};

TEST_F(TimerAudioTest, AttachedDevicesServeTheirPorts) {
  Latch fm, card;
  AttachIoDevice(0x388, 0x389, &fm);
  AttachIoDevice(0x220, 0x22F, &card);
  Outp(0x389, 0x20);
  EXPECT_EQ(fm.last, (std::pair<std::uint16_t, std::uint8_t>{0x389, 0x20}));
  EXPECT_EQ(Inp(0x22E), 0x2E);
  EXPECT_EQ(Inp(0x300), 0xFF);  // nothing there
  AttachIoDevice(0x388, 0x389, nullptr);
  EXPECT_EQ(Inp(0x388), 0xFF);
}

}  // namespace
}  // namespace milim::platform
