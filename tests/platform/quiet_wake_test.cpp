// The wake a backend arms when it closes its audio stream for quiet: every write that may be
// heard calls it, once; reads and time passing do not.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "headless/headless.h"
#include "platform/audio_engine.h"
#include "platform/platform.h"

namespace milim::platform {
namespace {

// Gives the FM ports a device that keeps nothing and reads as 0, so a wake counted in a test
// cannot come from the device.
class Listener final : public IoDevice {
 public:
  void Write(std::uint16_t, std::uint8_t) override {}
  std::uint8_t Read(std::uint16_t) override { return 0; }
};

class QuietWakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    ASSERT_FALSE(InstallHeadlessBackend(HeadlessOptions{}).has_value());
    AttachIoDevice(0x388, 0x389, &device_);
  }
  void TearDown() override {
    // Disarmed first: the armed lambda holds a reference to a local of the test body, which is
    // gone by now, so a wake during the reset would write to a dead variable.
    audio::DisarmQuietWake();
    AttachIoDevice(0x388, 0x389, nullptr);
    ResetProgramState();
  }
  Listener device_;
};

TEST_F(QuietWakeTest, EveryWriteThatMayBeHeardWakesTheStreamOnce) {
  // Static, so the captureless lambda below can use it; 8 bits at 8000 a second last 1 ms.
  static const std::uint8_t kBits[] = {0xFF};
  const std::vector<std::pair<std::string, std::function<void()>>> writes = {
      {"FM register select", [] { Outp(0x388, 0xB0); }},
      {"speaker gate", [] { Outp(0x61, 3); }},
      {"tone", [] { Sound(440); }},
      {"timer rate", [] { Outp(0x43, 0x36); }},
      {"voice clip", [] { QueueSpeakerBits(kBits, 8, 8000); }},
  };
  for (const auto& [name, write] : writes) {
    int wakes = 0;
    audio::ArmQuietWake([&wakes] { ++wakes; });
    const std::uint64_t before = audio::Activity();
    // The second write must find the wake spent: the count stays at 1 until the next case arms a
    // new one with its own counter.
    write();
    write();
    EXPECT_EQ(wakes, 1) << name;
    EXPECT_GT(audio::Activity(), before) << name;
  }
}

TEST_F(QuietWakeTest, ReadsAndWaitingLeaveTheStreamClosed) {
  int wakes = 0;
  audio::ArmQuietWake([&wakes] { ++wakes; });
  const std::uint64_t before = audio::Activity();
  Inp(0x61);
  Inp(0x389);
  Delay(100);  // the tick runs meanwhile
  EXPECT_EQ(wakes, 0);
  EXPECT_EQ(audio::Activity(), before);
  audio::DisarmQuietWake();
  // The same write as the "speaker gate" case, which does wake an armed stream.
  Outp(0x61, 3);
  EXPECT_EQ(wakes, 0) << "a disarmed wake is not called";
}

}  // namespace
}  // namespace milim::platform
