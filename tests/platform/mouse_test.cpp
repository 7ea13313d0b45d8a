#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"

namespace milim::platform {
namespace {

std::vector<Registers> g_calls;
void Record(const Registers& r) {
  g_calls.push_back(r);
}

class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    g_calls.clear();
  }
  void TearDown() override { ResetProgramState(); }
  Registers Call(std::uint16_t ax, std::uint16_t cx = 0, std::uint16_t dx = 0,
                 MouseHandler h = nullptr) {
    Registers r;
    r.ax = ax;
    r.cx = cx;
    r.dx = dx;
    MouseInt33(r, h);
    return r;
  }
  // One look of the program for input with nothing delivered during it.
  static void Look() {
    MouseLookBegins();
    MouseLookEnds();
  }
};

TEST_F(MouseTest, WithoutADriverNothingAnswersOrIsReported) {
  EXPECT_EQ(Call(0).ax, 0);
  Call(0x0C, 0x7F, 0, Record);
  MouseMotion(5, 5);
  MouseButton(0, true);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(MouseTest, ResetAnswersAndRemovesTheHandler) {
  SetMouseDriverPresent(true);
  const Registers r = Call(0);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 3);
  Call(0x0C, 0x7F, 0, Record);
  MouseMotion(1, 0);
  EXPECT_EQ(g_calls.size(), 1u);
  Call(0);
  MouseMotion(1, 0);
  EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(MouseTest, HandlerGetsTheMaskedEventsButtonsPositionAndMotion) {
  SetMouseDriverPresent(true);
  Call(0);
  Call(0x13, 0, 5000);
  Call(0x0C, 0x7F, 0, Record);
  MouseMotion(10, 7);  // 8 mickeys per 8 across, 16 per 8 down: y moves 3, 1 left over
  MouseMotion(0, 1);   // the left-over half step completes
  MouseButton(0, true);
  MouseButton(0, true);  // already down: no event
  MouseButton(1, true);
  Look();
  MouseButton(0, false);
  MouseButton(1, false);
  MouseButton(2, true);
  Look();
  MouseButton(2, false);
  MouseMotion(-5000, 5000);  // clamped to the screen
  struct Want {
    std::uint16_t ax, bx, cx, dx;
    std::int16_t si, di;
  };
  const std::vector<Want> want = {
      {1, 0, 330, 103, 10, 7}, {1, 0, 330, 104, 0, 1},  {2, 1, 330, 104, 0, 1},
      {8, 3, 330, 104, 0, 1},  {4, 2, 330, 104, 0, 1},  {16, 0, 330, 104, 0, 1},
      {32, 4, 330, 104, 0, 1}, {64, 0, 330, 104, 0, 1}, {1, 0, 0, 199, -5000, 5000},
  };
  ASSERT_EQ(g_calls.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g_calls[i].ax, want[i].ax);
    EXPECT_EQ(g_calls[i].bx, want[i].bx);
    EXPECT_EQ(g_calls[i].cx, want[i].cx);
    EXPECT_EQ(g_calls[i].dx, want[i].dx);
    EXPECT_EQ(static_cast<std::int16_t>(g_calls[i].si), want[i].si);
    EXPECT_EQ(static_cast<std::int16_t>(g_calls[i].di), want[i].di);
  }
}

TEST_F(MouseTest, EventMaskFiltersWhatIsReported) {
  SetMouseDriverPresent(true);
  Call(0);
  Call(0x0C, 0x02, 0, Record);  // left presses only
  MouseMotion(3, 3);
  MouseButton(0, true);
  Look();
  MouseButton(0, false);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].ax, 2);
}

// A release that comes before the program has looked for input since the press is held until
// its next look; a press again meanwhile makes the two clicks one; a reset lets it go.
TEST_F(MouseTest, AReleaseWaitsUntilThePressWasLookedAt) {
  SetMouseDriverPresent(true);
  Call(0);
  Call(0x0C, 0x7F, 0, Record);
  auto events = [] {
    std::vector<std::uint16_t> ax;
    for (const Registers& r : g_calls) ax.push_back(r.ax);
    g_calls.clear();
    return ax;
  };
  using Ax = std::vector<std::uint16_t>;

  MouseButton(0, true);
  MouseButton(0, false);
  EXPECT_EQ(events(), Ax{2});
  MouseLookBegins();  // the press came after the last look: still not read
  EXPECT_EQ(events(), Ax{});
  MouseLookEnds();
  MouseMotion(0, 4);  // reported with the button still down
  EXPECT_EQ(g_calls.back().bx, 1);
  EXPECT_EQ(events(), Ax{1});
  MouseLookBegins();
  EXPECT_EQ(events(), Ax{4});
  MouseLookEnds();

  // Pressed and released after the look: both at once, the press having been read.
  MouseButton(1, true);
  Look();
  MouseButton(1, false);
  EXPECT_EQ(events(), (Ax{8, 16}));

  // Two quick clicks of the left with the middle's between them: one left click.
  MouseButton(0, true);
  MouseButton(0, false);
  MouseButton(2, true);
  MouseButton(0, true);
  MouseButton(2, false);
  MouseButton(0, false);
  EXPECT_EQ(events(), (Ax{2, 32}));
  Look();
  EXPECT_EQ(events(), Ax{});
  Look();
  EXPECT_EQ(events(), (Ax{4, 64}));

  // A reset forgets a held release: the buttons are up.
  MouseButton(0, true);
  MouseButton(0, false);
  Call(0);
  Call(0x0C, 0x7F, 0, Record);
  Look();
  Look();
  MouseMotion(2, 0);
  EXPECT_EQ(g_calls.back().bx, 0);
}

TEST_F(MouseTest, MotionCountersAreSignedSinceTheLastReadThenCleared) {
  SetMouseDriverPresent(true);
  Call(0);
  MouseMotion(3, -4);
  MouseMotion(-10, -2);
  Registers r = Call(0x0B);
  EXPECT_EQ(static_cast<std::int16_t>(r.cx), -7);
  EXPECT_EQ(static_cast<std::int16_t>(r.dx), -6);
  r = Call(0x0B);
  EXPECT_EQ(r.cx, 0);
  EXPECT_EQ(r.dx, 0);
}

// An absolute pointer puts the driver's position (x doubled, as in mode 13h) and reports one
// motion; function 3 reads it back with the buttons. The motion counters stay as they were.
TEST_F(MouseTest, AnAbsolutePositionIsReportedAndReadByFunction3) {
  MousePosition(10, 10);  // no driver: nothing changes
  SetMouseDriverPresent(true);
  Call(0);
  Call(0x0C, 0x7F, 0, Record);
  const struct {
    int x, y;
    std::uint16_t cx, dx;
  } cases[] = {
      {0, 0, 0, 0},         {319, 199, 638, 199}, {17, 140, 34, 140},
      {-5, 300, 0, 199},    {400, -1, 638, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    g_calls.clear();
    MousePosition(c.x, c.y);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].ax, 1);
    EXPECT_EQ(g_calls[0].cx, c.cx);
    EXPECT_EQ(g_calls[0].dx, c.dx);
    const Registers r = Call(0x03);
    EXPECT_EQ(r.cx, c.cx);
    EXPECT_EQ(r.dx, c.dx);
  }
  g_calls.clear();
  MousePosition(400, -1);  // where it is already: no event
  EXPECT_TRUE(g_calls.empty());
  MouseButton(0, true);
  EXPECT_EQ(Call(0x03).bx, 1);
  const Registers counters = Call(0x0B);
  EXPECT_EQ(counters.cx, 0);
  EXPECT_EQ(counters.dx, 0);
}

}  // namespace
}  // namespace milim::platform
