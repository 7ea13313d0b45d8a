// The classroom mode in the menus and the waits: the arrow follows the pointer and a tap chooses
// its line, digits of no line are passed over, Esc in the level menu goes back, leaving asks
// once, and a tap goes on where a key would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp862.h"
#include "shell/classroom.h"
#include "shell/intermission.h"
#include "shell/menus.h"
#include "shell/shell_fixture.h"
#include "support/menu_keys.h"

namespace milim::testing {
namespace {

using Actions = std::vector<TestBackend::Step>;

// "Leave the game?", and its answers, as the screen shows them (display order).
constexpr auto kLeave = "?קחשמהמ תאצל"_cp862;
constexpr auto kYes = "Enter-ןכ"_cp862;
constexpr auto kNo = "Esc-אל"_cp862;

// The top row of line i (0-based) of the games menu.
constexpr int GamesLine(int i) {
  return 55 + 16 * i;
}

class ClassroomMenus : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    WithMouse();
    SetClassroomMode(true);
  }
};

TEST_F(ClassroomMenus, TheArrowFollowsThePointerAndATapChoosesTheLineUnderIt) {
  const std::vector<MenuCase> cases = {
      {"a tap on the text of line 3", {Tap(200, GamesLine(2) + 4)}, '3'},
      {"a tap between the arrow and the text", {Tap(60, GamesLine(1) + 2)}, '2'},
      {"the first row of line 2's band, four above its text", {Tap(200, GamesLine(1) - 4)}, '2'},
      {"the row above it is line 1's", {Tap(200, GamesLine(1) - 5)}, '1'},
      {"the arrow follows the pointer; Enter chooses its line",
       {Point(200, GamesLine(3) + 1), Enter()},
       '4'},
      {"off the lines the arrow stays", {Point(200, GamesLine(3)), Point(10, 10), Enter()}, '4'},
      {"a tap on the heading chooses nothing", {Tap(200, 22), Enter()}, '1'},
      {"a tap left of the lines chooses nothing", {Tap(30, GamesLine(2)), Enter()}, '1'},
      {"a digit beyond the lines is passed over", {Key(kDigitBeyondMenu), Key('9'), Enter()}, '1'},
  };
  ExpectMenuChoices(cases);
}

TEST_F(ClassroomMenus, TheDrawnArrowGoesToTheLineUnderThePointer) {
  Add(Point(150, GamesLine(4) + 3));
  Add([] {
    EXPECT_FALSE(CursorAt(GamesLine(0)));
    EXPECT_TRUE(CursorAt(GamesLine(4)));
  });
  Add(Key('8'));  // no line's digit: the arrow stays where it is
  Add([] { EXPECT_TRUE(CursorAt(GamesLine(4))); });
  Add(Enter());
  DISPLAYTESTMENU();
  EXPECT_EQ(TVARTYP.USERCHOICE, '5');
}

TEST_F(ClassroomMenus, TheLevelMenuTakesTapsAndItsOwnDigitsAndEscGoesBack) {
  const struct {
    std::string name;
    Actions input;
    std::uint8_t level;  // as the file names count
    bool left;
  } cases[] = {
      {"a tap on the medium line", {Tap(200, 96 + 4)}, '2', false},
      {"4 to 9 are passed over, the arrow stays on its line",
       {Down(), Key('4'), Key('9'), [] { EXPECT_TRUE(CursorAt(96)); }, Enter()},
       '2',
       false},
      {"Esc goes back", {Esc()}, '0', true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Add(c.input);
    GETTESTLEVEL();
    EXPECT_EQ(Classroom().level_menu_left, c.left);
    if (!c.left) {
      EXPECT_EQ(TVARTYP.TESTLEVEL, c.level);
    }
    EXPECT_EQ(backend_->Pending(), 0u);
    EXPECT_EQ(CountColour(0, 0, 319, 199, 1), 320 * 200);  // the screen is cleared
  }
}

TEST_F(ClassroomMenus, LeavingTheGamesMenuAsksOnce) {
  const TestBackend::Step asked = [] {
    EXPECT_TRUE(TextShown(280, 150, kLeave.view(), 14)) << "the question is on the screen";
  };
  const std::uint8_t kStays = '0';  // no choice: the menu comes back
  const std::vector<MenuCase> cases = {
      {"the exit digit, then Enter", {Key(kExitDigit), asked, Enter()}, kExitDigit},
      {"Esc, then Esc", {Esc(), asked, Esc()}, kStays},
      {"a tap on the exit line, then on yes",
       {Tap(200, GamesLine(kMenuLines - 1) + 4), asked, TapOn(kYes.view())},
       kExitDigit},
      {"Esc, then a tap on no", {Esc(), TapOn(kNo.view())}, kStays},
      {"other keys and taps are passed over",
       {Key(kExitDigit), Key('1'), Key(' '), Tap(200, 22), Tap(200, GamesLine(0) + 4), Enter()},
       kExitDigit},
  };
  ExpectMenuChoices(cases);
}

// The waits for "a key" go on at a tap, and not at the pointer's motion alone.
TEST_F(ClassroomMenus, ATapGoesOnWhereAKeyWould) {
  const struct {
    std::string name;
    Actions input;
    bool goes_on;
    std::uint8_t ch;  // CH after the wait: a key is taken into it
  } cases[] = {
      {"a tap", {Tap(10, 10)}, true, '?'},
      {"a key", {Key('x')}, true, 'x'},
      {"the pointer moved", {Point(10, 10), Motion(0, 40)}, false, '?'},
      {"the right button", {Button(1, true), Button(1, false)}, false, '?'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    TVARTYP.CH = '?';
    Add(c.input);
    EXPECT_EQ(EndCode(WAITFOREVENT), c.goes_on ? -1 : platform::EXIT_SCRIPT_DONE);
    EXPECT_EQ(TVARTYP.CH, c.ch);
    EXPECT_FALSE(TapWaiting()) << "the tap is taken";

    SetUp();
    TVARTYP.IPTM = 2;
    Add(c.input);
    EXPECT_EQ(EndCode(DISPLAYFIRSTSCREEN), c.goes_on ? -1 : platform::EXIT_SCRIPT_DONE)
        << "the intermission";
  }
}

}  // namespace
}  // namespace milim::testing
