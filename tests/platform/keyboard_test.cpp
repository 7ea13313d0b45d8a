#include <gtest/gtest.h>

#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"

namespace milim::platform {
namespace {

// Records the looks the keyboard makes and answers each with the next planned key.
class LookRecorder : public Backend {
 public:
  std::vector<bool> looks;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> plan;
  std::uint64_t now = 0;
  void OnInputPoll(bool idle) override {
    looks.push_back(idle);
    if (!plan.empty()) {
      BiosPushKey(plan.front().first, plan.front().second);
      plan.erase(plan.begin());
    }
  }
  void OnDelay(std::uint32_t ms) override { now += ms * 1000000ull; }
  std::uint64_t NowNs() const override { return now; }
  bool AudioDevicePresent() const override { return false; }
};

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    auto b = std::make_unique<LookRecorder>();
    rec = b.get();
    InstallBackend(std::move(b));
  }
  void TearDown() override { ResetProgramState(); }
  LookRecorder* rec = nullptr;
};

TEST_F(KeyboardTest, BufferHoldsFifteenKeysAndDropsTheRest) {
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(BiosPushKey(static_cast<std::uint8_t>('a' + i), 0));
  EXPECT_FALSE(BiosPushKey('z', 0));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(ReadKey(), 'a' + i);
  EXPECT_TRUE(rec->looks.empty());  // every key was waiting: nobody had to look
  // The ring wraps: after reading, there is room for fifteen again.
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(BiosPushKey('x', 0));
  EXPECT_FALSE(BiosPushKey('y', 0));
}

TEST_F(KeyboardTest, ExtendedKeyGivesZeroThenScanCodeAndFlushDropsTheSecondCode) {
  BiosPushKey(0, 80);
  BiosPushKey('P', 0x19);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(KeyPressed());  // the scan code still waits
  EXPECT_EQ(ReadKey(), 80);
  EXPECT_EQ(ReadKey(), 'P');

  BiosPushKey(0, 72);
  EXPECT_EQ(ReadKey(), 0);
  BiosFlushKeys();
  EXPECT_FALSE(KeyPressed());
}

TEST_F(KeyboardTest, LooksAreIdleUnlessTheProgramDelayedSinceTheLastEmptyLook) {
  EXPECT_FALSE(KeyPressed());
  EXPECT_FALSE(KeyPressed());
  Delay(10);
  EXPECT_FALSE(KeyPressed());
  EXPECT_FALSE(KeyPressed());
  Delay(0);  // no time passes: the program is still only polling
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(rec->looks, (std::vector<bool>{true, true, false, true, true}));
}

TEST_F(KeyboardTest, ReadKeyLooksUntilAKeyArrives) {
  rec->plan = {{'q', 0}};
  EXPECT_EQ(ReadKey(), 'q');
  EXPECT_EQ(rec->looks.size(), 1u);
}

TEST_F(KeyboardTest, CtrlBreakCallsVector1B) {
  static int calls;
  calls = 0;
  SetIntVec(0x1B, [] { ++calls; });
  RaiseCtrlBreak();
  EXPECT_EQ(calls, 1);
  ResetMachine();
  // The power-on vector ends the program.
  EXPECT_EQ(RunProgram([] { RaiseCtrlBreak(); }), 255);
}

}  // namespace
}  // namespace milim::platform
