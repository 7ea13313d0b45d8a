// The exercise menu, the difficulty menu and their cursor, from the keyboard and the mouse.
#include "shell/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/shell_fixture.h"
#include "support/menu_keys.h"

namespace milim::testing {
namespace {

using Actions = std::vector<TestBackend::Step>;

// `step` n times, then Enter.
Actions TimesThenEnter(int n, const TestBackend::Step& step) {
  Actions a(static_cast<std::size_t>(n), step);
  a.push_back(Enter());
  return a;
}

class MenuTest : public ShellTest {};

TEST_F(MenuTest, ExerciseMenuChoices) {
  const std::vector<MenuCase> cases = {
      {"Enter on the first line", {Enter()}, '1'},
      {"Down then Enter", {Down(), Enter()}, '2'},
      {"Up on the first line does nothing", {Up(), Up(), Enter()}, '1'},
      {"Down stops on the exit line", TimesThenEnter(kMenuLines + 1, Down()), kExitDigit},
      {"Down, Down, Up", {Down(), Down(), Up(), Enter()}, '2'},
      {"a typed digit", {Key('4')}, '4'},
      {"a digit beyond the lines is returned as it is", {Key(kDigitBeyondMenu)}, kDigitBeyondMenu},
      {"9", {Key('9')}, '9'},
      {"Esc means exit", {Esc()}, kExitDigit},
      {"plain P and H act as Down and Up", {Key('P'), Key('P'), Key('P'), Key('H'), Enter()}, '3'},
      {"0 and other keys are ignored", {Key('0'), Key('a'), Key(' '), Down(), Enter()}, '2'},
  };
  ExpectMenuChoices(cases);
}

TEST_F(MenuTest, CursorMovesByWholeLinesAndIsErasedOnChoice) {
  Add([] {
    EXPECT_TRUE(CursorAt(55));
    EXPECT_EQ(TVARTYP.USERCHOICE, '0');  // while the menu is up
  });
  Add(Down());
  Add([] {
    EXPECT_FALSE(CursorAt(55));
    EXPECT_TRUE(CursorAt(71));
  });
  Add(Enter());
  DISPLAYTESTMENU();
  EXPECT_EQ(TVARTYP.USERCHOICE, '2');
  EXPECT_EQ(TVARTYP.CURSOR_Y, 71);
  EXPECT_EQ(CountColour(54, 71, 69, 78, 1), 16 * 8);  // erased to the background
}

TEST_F(MenuTest, LevelMenuChoicesAreExchanged) {
  const std::vector<MenuCase> cases = {
      {"Enter on the easy line", {Enter()}, '3'},
      {"the medium line", {Down(), Enter()}, '2'},
      {"the hard line", {Down(), Down(), Enter()}, '1'},
      {"Down stops on the hard line", {Down(), Down(), Down(), Down(), Enter()}, '1'},
      {"typed 1", {Key('1')}, '3'},
      {"typed 2", {Key('2')}, '2'},
      {"typed 3", {Key('3')}, '1'},
      {"Esc gives the hard level", {Esc()}, '1'},
      {"4 then waits for 1, 2 or 3 ignoring the rest",
       {Key('4'), Key('9'), Enter(), Down(), Esc(), Key('0'), Key('2')},
       '2'},
      {"9 then 1", {Key('9'), Key('1')}, '3'},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    TVARTYP.ANSWERNUM = 7;
    TVARTYP.GOODANSWER = 5;
    Add(c.input);
    GETTESTLEVEL();
    EXPECT_EQ(TVARTYP.TESTLEVEL, c.expected);
    EXPECT_EQ(TVARTYP.ANSWERNUM, 0);
    EXPECT_EQ(TVARTYP.GOODANSWER, 0);
    EXPECT_EQ(backend_->Pending(), 0u);
    EXPECT_EQ(CountColour(0, 0, 319, 199, 1), 320 * 200);  // the screen is cleared
  }
}

TEST_F(MenuTest, LevelMenuBeyondItsLinesWaitsWithoutCursor) {
  Add(Key('5'));
  Add([] {
    EXPECT_EQ(TVARTYP.TESTLEVEL, '5');
    EXPECT_FALSE(CursorAt(80));
  });
  Add(Key('7'));
  EXPECT_EQ(EndCode(GETTESTLEVEL), platform::EXIT_SCRIPT_DONE);
  EXPECT_EQ(TVARTYP.TESTLEVEL, '7');
}

TEST_F(MenuTest, MouseMotionStepsOneLinePerGatheredSixteen) {
  const std::vector<MenuCase> cases = {
      // The vertical count is halved: 34 gives 17, more than 16: one line down.
      {"34 mickeys down", {Motion(34), Enter()}, '2'},
      {"33 mickeys are not enough", {Motion(33), Enter()}, '1'},
      {"33 then 2 gather to 17", {Motion(33), Motion(2), Enter()}, '2'},
      {"a large motion still steps one line", {Motion(500), Enter()}, '2'},
      {"the rest after a step is dropped", {Motion(60), Motion(30), Enter()}, '2'},
      {"two separate steps", {Motion(40), Motion(40), Enter()}, '3'},
      {"up from the third line", {Down(), Down(), Motion(-34), Enter()}, '2'},
      {"up on the first line stays", {Motion(-40), Motion(34), Enter()}, '2'},
      {"a slow mouse never moves the cursor",
       {Motion(1), Motion(1), Motion(1), Motion(1), Motion(1),  Motion(1),  Motion(1), Motion(1),
        Motion(1), Motion(1), Motion(1), Motion(1), Motion(1),  Motion(1),  Motion(1), Motion(1),
        Motion(1), Motion(1), Motion(1), Motion(1), Motion(1),  Motion(1),  Motion(1), Motion(1),
        Motion(1), Motion(1), Motion(1), Motion(1), Motion(1),  Motion(1),  Motion(1), Motion(1),
        Motion(1), Motion(1), Motion(1), Motion(1), Motion(-1), Motion(-1), Enter()},
       '1'},
      {"down stops on the exit line", TimesThenEnter(kMenuLines + 1, Motion(40)), kExitDigit},
      {"the left button chooses the line under the cursor", {Down(), Button(0, true)}, '2'},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    WithMouse();
    Add(c.input);
    DISPLAYTESTMENU();
    EXPECT_EQ(TVARTYP.USERCHOICE, c.expected);
    EXPECT_EQ(backend_->Pending(), 0u);
  }
}

TEST_F(MenuTest, MouseMotionMovesTheDrawnCursor) {
  WithMouse();
  Add(Motion(40));
  Add([] {
    EXPECT_FALSE(CursorAt(55));
    EXPECT_TRUE(CursorAt(71));
    EXPECT_EQ(TVARTYP.VAR_Y, 16);
    EXPECT_FALSE(MOUSE.MOUSE_EVENT);
  });
  Add(Esc());
  DISPLAYTESTMENU();
  EXPECT_EQ(TVARTYP.USERCHOICE, kExitDigit);
}

TEST_F(MenuTest, GatheredMotionDoesNotCarryIntoTheNextMenu) {
  WithMouse();
  Add({Motion(33), Enter()});  // 16 gathered, one short of a step
  DISPLAYTESTMENU();
  ASSERT_EQ(TVARTYP.USERCHOICE, '1');
  ASSERT_EQ(TVARTYP.VAR_BUFFER_Y, 16);
  Add({Motion(2), Enter()});  // would make 17 if the 16 were kept
  GETTESTLEVEL();
  EXPECT_EQ(TVARTYP.TESTLEVEL, '3');  // still the first line
}

// The program's own rule: a press and a release both reported before it reads the buttons
// choose nothing (the handler called twice, as a driver would between two reads).
TEST_F(MenuTest, PressAndReleaseReportedTogetherChooseNothing) {
  WithMouse();
  Add(Down());
  Add([] {
    platform::Registers r;
    r.ax = ACTIVED_LEFT;
    r.bx = LEFT_BUTTON_ACTIVE;
    MOUSE_HANDLER(r);
    r.ax = ACTIVED_LEFT << 1;
    r.bx = 0;
    MOUSE_HANDLER(r);
  });
  Add([] { EXPECT_TRUE(MOUSE.MOUSE_EVENT); });
  EXPECT_EQ(EndCode(DISPLAYTESTMENU), platform::EXIT_SCRIPT_DONE);
  EXPECT_EQ(TVARTYP.USERCHOICE, '0');
  EXPECT_TRUE(CursorAt(71));
}

// A click whose press and release reach the driver within one look (a quick tap) chooses the
// line under the cursor once: the driver holds the release until the program has read the
// press. Two clicks within one look are one.
TEST_F(MenuTest, AQuickClickChoosesOnce) {
  for (int clicks : {1, 2}) {
    SCOPED_TRACE(clicks);
    WithMouse();
    Add(Down());
    Add([clicks] {
      for (int i = 0; i < clicks; ++i) {
        platform::MouseButton(0, true);
        platform::MouseButton(0, false);
      }
    });
    DISPLAYTESTMENU();
    EXPECT_EQ(TVARTYP.USERCHOICE, '2');
    EXPECT_EQ(MOUSE.BUTTONS, LEFT_BUTTON_ACTIVE);  // the release is still held
    // The next menu sees the release at its first look, and nothing more.
    Add({[] { EXPECT_EQ(MOUSE.BUTTONS, 0); }, Down(), Enter()});
    GETTESTLEVEL();
    EXPECT_EQ(TVARTYP.TESTLEVEL, '2');
  }
}

TEST_F(MenuTest, OtherButtonsChooseNothing) {
  WithMouse();
  Add({Button(1, true), Button(1, false), Button(2, true)});
  EXPECT_EQ(EndCode(DISPLAYTESTMENU), platform::EXIT_SCRIPT_DONE);
  EXPECT_EQ(TVARTYP.USERCHOICE, '0');
}

TEST_F(MenuTest, ButtonHeldBeforeTheMenuChoosesOnTheFirstEvent) {
  // The button state is the driver's last report; an event while it is held chooses at once.
  WithMouse();
  platform::MouseButton(0, true);
  Add(Motion(2));
  DISPLAYTESTMENU();
  EXPECT_EQ(TVARTYP.USERCHOICE, '1');
}

TEST_F(MenuTest, KeyChoiceStandsWhenTheButtonIsDownInTheSamePass) {
  WithMouse();
  Add({[] {
         platform::BiosPushKey('3', 4);
         platform::MouseButton(0, true);
       },
       Down()});
  DISPLAYTESTMENU();
  EXPECT_EQ(TVARTYP.USERCHOICE, '3');
}

TEST_F(MenuTest, WithoutDriverTheMouseDoesNothing) {
  platform::SetMouseDriverPresent(false);
  INIT_MOUSE();
  Add({Motion(100), Button(0, true), Down(), Enter()});
  DISPLAYTESTMENU();
  EXPECT_EQ(TVARTYP.USERCHOICE, '2');
}

}  // namespace
}  // namespace milim::testing
