// The audio feed without a thread of its own (as in a browser): the backend's Service passes
// close the device's stream after a run of quiet buffers, run the tick in real time while it
// is closed (or, with a rest interval, in batches while it does nothing), and reopen it at the
// first write that may be heard; the wake asks for each pass.
#include "platform/audio_feed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "headless/headless.h"
#include "platform/audio_engine.h"
#include "platform/platform.h"
#include "platform/trace.h"

namespace milim::platform {
namespace {

constexpr int BUFFER = 2048;

class FakeDevice final : public AudioDevice {
 public:
  bool Open(AudioFeed&) override {
    ++opens;
    return true;
  }
  void Close() override { ++closes; }
  std::string Error() const override { return "fake"; }
  int opens = 0, closes = 0;
};

class ThreadlessFeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    ASSERT_FALSE(InstallHeadlessBackend(HeadlessOptions{}).has_value());
  }
  void TearDown() override { ResetProgramState(); }

  // One device buffer, the clock moved on by its length.
  void FillOne(AudioFeed& feed) {
    std::vector<std::int16_t> samples(BUFFER);
    feed.Fill(samples.data(), BUFFER);
    now_ += static_cast<std::uint64_t>(BUFFER) * 1000000000u / AUDIO_RATE;
  }

  std::uint64_t now_ = 0;
  int wakes_ = 0;
  Trace trace_;
  FakeDevice device_;  // outlives the feed, which closes its stream when it ends
  AudioFeed feed_{[this] { return now_; }, trace_, [this] { ++wakes_; }};
};

TEST_F(ThreadlessFeedTest, QuietClosesTheStreamTheTickRunsOnAndAWriteReopensIt) {
  FakeDevice& device = device_;
  ASSERT_TRUE(feed_.Start(&device));
  EXPECT_EQ(device.opens, 1);
  EXPECT_EQ(wakes_, 1) << "the first pass is asked for at once";
  EXPECT_EQ(feed_.Service(), std::nullopt) << "no pass is due while the device plays";

  int buffers = 0;
  while (wakes_ == 1 && buffers < 100) {
    FillOne(feed_);
    ++buffers;
  }
  EXPECT_EQ(buffers, 22) << "about half a second of quiet asks for the stream to close";
  EXPECT_EQ(device.closes, 0) << "the device's callback only asks";

  const std::optional<std::uint64_t> next = feed_.Service();
  EXPECT_EQ(device.closes, 1);
  ASSERT_TRUE(next.has_value());
  const std::uint64_t tick_ns = 1000000000ull * 65536 / PIT_HZ;
  EXPECT_GT(*next, 0u);
  EXPECT_LE(*next, tick_ns);

  // Each pass runs the tick up to the present and says when the next tick falls.
  const std::uint64_t ticks = audio::TicksElapsed();
  const std::uint64_t samples = audio::RenderedSamples();
  now_ += *next;
  const std::optional<std::uint64_t> after = feed_.Service();
  EXPECT_EQ(audio::TicksElapsed(), ticks + 1);
  ASSERT_TRUE(after.has_value());
  EXPECT_NEAR(static_cast<double>(*after), static_cast<double>(tick_ns), 1e5);
  now_ += 1000000000u;
  feed_.Service();
  EXPECT_EQ(audio::TicksElapsed(), ticks + 1 + 18);
  EXPECT_NEAR(static_cast<double>(audio::RenderedSamples() - samples),
              static_cast<double>(audio::NsToSamples(*next + 1000000000u)), 1.0);

  const int wakes_before = wakes_;
  Outp(0x61, 3);  // the speaker's gate: may be heard
  EXPECT_EQ(wakes_, wakes_before + 1);
  EXPECT_EQ(feed_.Service(), std::nullopt);
  EXPECT_EQ(device.opens, 2);
  feed_.Stop();
  EXPECT_EQ(device.closes, 2);
}

int g_tick_runs = 0;
bool g_tick_sounds = false;
void CountingTick() {
  ++g_tick_runs;
  if (g_tick_sounds) Outp(0x61, 3);
}

// With a rest interval, a quiet tick at the standard rate is run in batches: each pass runs
// every tick due, and the next is due only after the interval. A tick reprogrammed, or one
// that makes a sound, is run tick by tick again.
TEST_F(ThreadlessFeedTest, AQuietStandardTickRestsBetweenPassesThatRunEveryTickDue) {
  const std::uint64_t rest_ns = 1000000000u;
  const std::uint64_t tick_ns = 1000000000ull * 65536 / PIT_HZ;
  feed_.SetRestInterval(rest_ns);
  g_tick_runs = 0;
  g_tick_sounds = false;
  SetIntVec(0x1C, CountingTick);
  ASSERT_TRUE(feed_.Start(&device_));
  // Quiet buffers until the stream closes.
  const auto close_for_quiet = [&] {
    const int closes = device_.closes;
    for (int i = 0; i < 100 && device_.closes == closes; ++i) {
      FillOne(feed_);
      feed_.Service();
    }
    ASSERT_EQ(device_.closes, closes + 1);
  };
  EXPECT_FALSE(feed_.AtRest()) << "the device plays";
  close_for_quiet();
  EXPECT_TRUE(feed_.AtRest());

  // Three seconds later one pass runs all their ticks, and rests again.
  const int runs = g_tick_runs;
  now_ += 3 * rest_ns;
  EXPECT_EQ(feed_.Service(), std::optional<std::uint64_t>(rest_ns));
  EXPECT_NEAR(g_tick_runs - runs, 3e9 / static_cast<double>(tick_ns), 1.0);

  // The tick at four times the rate: no rest from the moment it is written.
  Outp(0x43, 0x36);
  Outp(0x40, 0x00);
  Outp(0x40, 0x40);
  EXPECT_FALSE(feed_.AtRest());
  close_for_quiet();
  EXPECT_FALSE(feed_.AtRest());
  std::optional<std::uint64_t> next = feed_.Service();
  ASSERT_TRUE(next.has_value());
  EXPECT_LE(*next, tick_ns / 4);

  // Back at the standard rate, a tick that sounds the speaker ends the rest and reopens the
  // stream.
  Outp(0x43, 0x36);
  Outp(0x40, 0x00);
  Outp(0x40, 0x00);
  close_for_quiet();
  EXPECT_TRUE(feed_.AtRest());
  const int opens = device_.opens;
  g_tick_sounds = true;
  now_ += 2 * tick_ns;
  feed_.Service();
  EXPECT_FALSE(feed_.AtRest());
  EXPECT_EQ(feed_.Service(), std::nullopt) << "the sound reopened the stream";
  EXPECT_EQ(device_.opens, opens + 1);
  feed_.Stop();
}

TEST_F(ThreadlessFeedTest, WithoutADeviceEveryPassRunsTheTickToThePresent) {
  ASSERT_FALSE(feed_.Start(nullptr));
  EXPECT_FALSE(feed_.HaveDevice());
  EXPECT_EQ(wakes_, 1);
  now_ = 1000000000u;
  const std::optional<std::uint64_t> next = feed_.Service();
  EXPECT_EQ(audio::RenderedSamples(), static_cast<std::uint64_t>(AUDIO_RATE));
  EXPECT_EQ(audio::TicksElapsed(), 18u);
  ASSERT_TRUE(next.has_value());
  EXPECT_LE(*next, 1000000000ull * 65536 / PIT_HZ);
  feed_.Stop();
  EXPECT_EQ(feed_.Service(), std::nullopt) << "a stopped feed runs nothing";
}

}  // namespace
}  // namespace milim::platform
