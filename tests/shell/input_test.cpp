// The mouse module and the shared wait for a key or a mouse event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"
#include "shell/shell_fixture.h"

namespace milim::testing {
namespace {

class InputTest : public ShellTest {};

TEST_F(InputTest, WithoutDriverOnlyAKeyEndsTheWait) {
  platform::SetMouseDriverPresent(false);
  INIT_MOUSE();
  EXPECT_FALSE(MOUSE.MOUSE_PRESENT);
  Add({Motion(50), Button(0, true), Button(0, false), Key('x')});
  WAITFOREVENT();
  EXPECT_EQ(TVARTYP.CH, 'x');
  EXPECT_EQ(backend_->Pending(), 0u);
  EXPECT_FALSE(MOUSE.MOUSE_EVENT);
  EXPECT_EQ(MOUSE.BUTTONS, 0);
}

TEST_F(InputTest, AnyMouseEventEndsTheWait) {
  struct Case {
    std::string name;
    std::vector<TestBackend::Step> before;  // happens before the wait starts
    TestBackend::Step event;
    std::uint16_t buttons;
  };
  const std::vector<Case> cases = {
      {"a movement", {}, Motion(3), 0},
      {"a press", {}, Button(0, true), LEFT_BUTTON_ACTIVE},
      {"a release", {Button(2, true)}, Button(2, false), 0},
      {"a right press", {}, Button(1, true), RIGHT_BUTTON_ACTIVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    WithMouse();
    ASSERT_TRUE(MOUSE.MOUSE_PRESENT);
    for (const auto& a : c.before) a();
    MOUSE.MOUSE_EVENT = false;
    TVARTYP.CH = '?';
    Add(c.event);
    WAITFOREVENT();
    EXPECT_TRUE(MOUSE.MOUSE_EVENT);  // the wait leaves the flag up
    EXPECT_EQ(MOUSE.BUTTONS, c.buttons);
    EXPECT_EQ(TVARTYP.CH, '?');  // no key taken
  }
}

TEST_F(InputTest, HandlerRecordsTheDriversReport) {
  WithMouse();
  platform::MouseButton(0, true);
  EXPECT_EQ(MOUSE.BUTTONS, LEFT_BUTTON_ACTIVE);
  EXPECT_NE(MOUSE.MOUSE_EVENT_MASK & ACTIVED_LEFT, 0);
  platform::MouseButton(2, true);
  EXPECT_EQ(MOUSE.BUTTONS, LEFT_BUTTON_ACTIVE | CENTRAL_BUTTON_ACTIVE);
  EXPECT_NE(MOUSE.MOUSE_EVENT_MASK & ACTIVED_CENTRAL, 0);
  // A look for input between: the driver reports a release only once a press was read.
  platform::MouseLookBegins();
  platform::MouseLookEnds();
  platform::MouseButton(0, false);
  platform::MouseButton(2, false);
  EXPECT_EQ(MOUSE.BUTTONS, 0);
  MOUSE.MOUSE_EVENT = false;
  platform::MouseMotion(0, 5);
  EXPECT_TRUE(MOUSE.MOUSE_EVENT);
  EXPECT_EQ(MOUSE.MOUSE_EVENT_MASK & 1, 1);  // pointer moved
}

TEST_F(InputTest, ExtendedKeyLeavesItsSecondCode) {
  Add(Down());
  WAITFOREVENT();
  EXPECT_EQ(TVARTYP.CH, 0);
  ASSERT_TRUE(platform::KeyPressed());
  EXPECT_EQ(platform::ReadKey(), DOWN);
}

TEST_F(InputTest, TheExitChainRemovesTheHandler) {
  static bool earlier_ran;
  earlier_ran = false;
  platform::ExitProc = [] { earlier_ran = true; };
  platform::SetMouseDriverPresent(true);
  const int code = platform::RunProgram([] {
    INIT_MOUSE();
    platform::Halt(0);
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(earlier_ran);  // the chain goes on past the mouse's own exit step
  EXPECT_FALSE(MOUSE.MOUSE_PRESENT);
  MOUSE.MOUSE_EVENT = false;
  platform::MouseMotion(0, 20);
  platform::MouseButton(0, true);
  EXPECT_FALSE(MOUSE.MOUSE_EVENT);
  EXPECT_EQ(MOUSE.BUTTONS, 0);
}

}  // namespace
}  // namespace milim::testing
