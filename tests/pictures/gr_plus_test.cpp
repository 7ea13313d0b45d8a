// The program palette, the break key and the orderly exit.
#include "pictures/gr_plus.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace milim {
namespace {

// GR_PLUS is cleared apart from the platform state, so a break handler saved or a palette copied
// by one test is gone before the next. The two counters further down are not reset here; the tests
// that use them set them to zero themselves.
class GrPlusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetProgramState();
    GR_PLUS = {};
  }
};

// Three bytes per entry, red, green, blue: entry 14 is read from bytes 42 to 44.
ONE_PALETTE_REG Register(int n) {
  const std::uint8_t* dac = platform::DacRegisters() + 3 * n;
  return {dac[0], dac[1], dac[2]};
}

bool operator==(const ONE_PALETTE_REG& a, const ONE_PALETTE_REG& b) {
  return a.R == b.R && a.G == b.G && a.B == b.B;
}

TEST_F(GrPlusTest, InitPaletteLoadsTheProgramColours) {
  INITGRAPH();
  INITPALETTE();
  struct Case {
    int entry;
    ONE_PALETTE_REG rgb;
  };
  for (const Case& c :
       {Case{1, {0, 0, 28}}, Case{14, {56, 56, 9}}, Case{16, {7, 3, 3}}, Case{31, {7, 7, 7}},
        Case{80, {23, 11, 11}}, Case{133, {35, 0, 17}}, Case{142, {26, 35, 8}},
        Case{145, {39, 39, 0}}, Case{200, {38, 0, 51}}, Case{255, {63, 63, 63}}}) {
    EXPECT_TRUE(Register(c.entry) == c.rgb) << "entry " << c.entry;
    EXPECT_TRUE(GR_PLUS.VGA_PALETTE[static_cast<std::size_t>(c.entry)] == c.rgb);
  }
  // DAC components have six bits, hence the limit of 63. From entry 16 on, the last of every
  // sixteen (31, 47, up to 255) must be a grey; entry 15 is left out by the first condition.
  for (int n = 0; n < 256; ++n) {
    const ONE_PALETTE_REG r = Register(n);
    EXPECT_TRUE(r.R <= 63 && r.G <= 63 && r.B <= 63) << n;
    if (n >= 16 && n % 16 == 15) {
      EXPECT_TRUE(r.R == r.G && r.G == r.B) << n;
    }
  }
}

TEST_F(GrPlusTest, CtrlBreakDoesNothingOnceHooked) {
  const auto original = platform::GetIntVec(0x1B);
  HOOK_CTRLBREAK();
  EXPECT_EQ(GR_PLUS.OLD_1B, original);
  EXPECT_EQ(platform::GetIntVec(0x1B), &BREAKHANDLER);
  // A marked pixel shows that the handler leaves the screen alone too.
  platform::FrameBuffer()[100] = 7;
  // Would end the program (by unwinding) if the original handler were still in place.
  EXPECT_NO_THROW(platform::RaiseCtrlBreak());
  EXPECT_EQ(platform::FrameBuffer()[100], 7);
}

// FINISH ends the program, so the tests run this inside RunProgram, which returns the exit code.
// The hook and the palette come first to give FINISH something to undo.
void RunToFinish() {
  HOOK_CTRLBREAK();
  INITGRAPH();
  INITPALETTE();
  SETBKCOLOR(1);
  FINISH();
}

TEST_F(GrPlusTest, FinishRestoresTheMachineAndEndsWithCodeZero) {
  const auto original = platform::GetIntVec(0x1B);
  EXPECT_EQ(platform::RunProgram(RunToFinish), 0);
  EXPECT_EQ(platform::GetIntVec(0x1B), original);
  EXPECT_EQ(platform::BiosVideoMode(), platform::ConsoleLastMode());
  // Back in text mode with the BIOS colours: register 1 is the standard blue again.
  EXPECT_TRUE(Register(1) == (ONE_PALETTE_REG{0, 0, 42}));
}

int g_mouse_events = 0;
void CountMouseEvent(const platform::Registers&) {
  ++g_mouse_events;
}

TEST_F(GrPlusTest, FinishStopsTheMouseDriverCallingTheProgram) {
  g_mouse_events = 0;
  platform::SetMouseDriverPresent(true);
  platform::Registers regs;
  regs.ax = 0x0C;
  regs.cx = 0xFFFF;  // every event
  platform::MouseInt33(regs, CountMouseEvent);
  platform::MouseMotion(8, 0);
  // One call proves the handler is installed; if the count stays at 1 through the motion and the
  // button press after the exit, it has been removed.
  ASSERT_EQ(g_mouse_events, 1);
  EXPECT_EQ(platform::RunProgram(RunToFinish), 0);
  platform::MouseMotion(8, 0);
  platform::MouseButton(0, true);
  EXPECT_EQ(g_mouse_events, 1);
}

int g_exit_procedure_runs = 0;
void CountingExitProcedure() {
  ++g_exit_procedure_runs;
}

TEST_F(GrPlusTest, FinishRunsTheRegisteredExitProcedures) {
  g_exit_procedure_runs = 0;
  platform::ExitProc = CountingExitProcedure;
  EXPECT_EQ(platform::RunProgram(RunToFinish), 0);
  EXPECT_EQ(g_exit_procedure_runs, 1);
}

}  // namespace
}  // namespace milim
