#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"

namespace milim::platform {
namespace {

std::vector<int> g_order;

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    g_order.clear();
  }
  void TearDown() override { ResetProgramState(); }
};

TEST_F(ProgramTest, ExitProceduresRunAsAChainAfterHaltAndMayChangeTheCode) {
  static ExitProcedure saved;
  // The second procedure registered runs first and hands on to the one it found.
  ExitProc = [] { g_order.push_back(1); };
  saved = ExitProc;
  ExitProc = [] {
    g_order.push_back(2);
    ExitProc = saved;
    ExitCode = 0;  // as the sound shutdown does
  };
  const int code = RunProgram([] {
    g_order.push_back(0);
    Halt(7);
    g_order.push_back(99);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(g_order, (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(ExitProc, nullptr);
}

TEST_F(ProgramTest, HaltInsideAnExitProcedureGoesOnWithTheChain) {
  static ExitProcedure first;
  ExitProc = [] { g_order.push_back(1); };
  first = ExitProc;
  ExitProc = [] {
    ExitProc = first;
    Halt(5);
  };
  EXPECT_EQ(RunProgram([] {}), 5);
  EXPECT_EQ(g_order, (std::vector<int>{1}));
}

// A failure of the host machine is one line; the exit procedures still run (the sound
// shutdown's code 0 does not hide it), with the interrupt lock given back, and the run ends
// with code 6.
TEST_F(ProgramTest, AFailureOfTheHostIsOneLineAndTheExitProceduresStillRun) {
  const struct {
    void (*body)();
    const char* said;
  } cases[] = {
      {[] {
         DisableInterrupts();
         throw std::bad_alloc();
       },
       "milim: out of memory\n"},
      {[] { throw std::runtime_error("no room on the disk"); },
       "milim: stopped by a failure: no room on the disk\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    g_order.clear();
    ExitProc = [] {
      g_order.push_back(InterruptDepth());
      ExitCode = 0;
    };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunProgram(c.body), EXIT_STOPPED);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(g_order, std::vector<int>{0});
  }
}

TEST_F(ProgramTest, HaltWithInterruptsOffGivesTheLockBack) {
  RunProgram([] {
    DisableInterrupts();
    DisableInterrupts();
    Halt(1);
  });
  EXPECT_EQ(InterruptDepth(), 0);
  bool other_thread_got_it = false;
  std::thread t([&] {
    InterruptsOff off;
    other_thread_got_it = true;
  });
  t.join();
  EXPECT_TRUE(other_thread_got_it);
}

TEST_F(ProgramTest, ConsoleDrawsOnTheGraphicsScreenAndReadsALine) {
  std::uint8_t font[2048] = {};
  for (int r = 0; r < 8; ++r) font['A' * 8 + r] = 0xF0;  // left half lit
  SetConsoleFont(font);
  BiosSetVideoMode(MODE_GRAPHICS_13H);
  ConsoleWriteLn("A");
  ConsoleWrite("AA");
  const std::uint8_t* fb = FrameBuffer();
  EXPECT_EQ(fb[0], 7);
  EXPECT_EQ(fb[7 * 320 + 3], 7);
  EXPECT_EQ(fb[4], 0);
  EXPECT_EQ(fb[8 * 320 + 8], 7);  // second line, second cell
  EXPECT_EQ(fb[8 * 320 + 16], 0);

  for (int k : {int{'x'}, int{'y'}, 8, 0, int{'z'}, 13})
    BiosPushKey(static_cast<std::uint8_t>(k), k == 0 ? 72 : 0);
  EXPECT_EQ(ConsoleReadLn(), "xz");  // Backspace took 'y'; the extended key gave nothing

  // In the text mode nothing is drawn.
  BiosSetVideoMode(MODE_TEXT_CO80);
  ConsoleWrite("A");
  EXPECT_EQ(FrameBuffer()[0], 0);
  SetConsoleFont(nullptr);
}

TEST_F(ProgramTest, ConsoleScrollsAtTheBottom) {
  std::uint8_t font[2048];
  std::fill(std::begin(font), std::end(font), 0xFF);
  SetConsoleFont(font);
  BiosSetVideoMode(MODE_GRAPHICS_13H);
  for (int i = 0; i < 25; ++i) ConsoleWriteLn(i == 0 ? "A" : "");
  // The first line has scrolled off; the last row of cells is blank.
  EXPECT_EQ(FrameBuffer()[0], 0);
  EXPECT_EQ(FrameBuffer()[199 * 320], 0);
  SetConsoleFont(nullptr);
}

}  // namespace
}  // namespace milim::platform
