// The main program: title, sprites, instructions and the menu loop's dispatch.
#include "program/maintest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp862.h"
#include "shell/classroom.h"
#include "shell/menus.h"
#include "shell/shell_fixture.h"
#include "sound/ukol.h"
#include "support/menu_keys.h"

namespace milim::testing {
namespace {

class MainTest : public ShellTest {
 protected:
  // A full-screen picture whose byte k is k mod 251.
  std::vector<std::uint8_t> ScreenFile() {
    std::vector<std::uint8_t> f = {0xFF, 0x00};
    for (int k = 0; k < 64000; ++k) f.push_back(static_cast<std::uint8_t>(k % 251));
    return f;
  }
  // A view of width w and height 1.
  static std::vector<std::uint8_t> ViewFile(std::uint8_t w) {
    std::vector<std::uint8_t> f = {0xFF, 0x01, w, 0, 1, 0};
    f.insert(f.end(), w, 9);
    return f;
  }
  static std::uint16_t ViewWidth(PICTUREPTR p) {
    return static_cast<std::uint16_t>(p->HEAPLOCATION[0] | (p->HEAPLOCATION[1] << 8));
  }
};

TEST_F(MainTest, TitleIsShownDuringItsWaitAndFreedAfter) {
  WriteFile("TAVIT.SCR", ScreenFile());  // found whatever the letter case
  const std::uint32_t free_before = platform::MemAvail();
  Add([] {
    for (int k : {0, 1, 320, 63999}) EXPECT_EQ(platform::FrameBuffer()[k], k % 251);
  });
  Add(Key(' '));
  ShowTitle();
  EXPECT_EQ(MAINTEST.GATE, nullptr);
  EXPECT_EQ(platform::MemAvail(), free_before);
}

TEST_F(MainTest, MissingTitleStillWaits) {
  CLEARSCREEN();
  Add([] { EXPECT_EQ(CountColour(0, 0, 319, 199, 1), 64000); });
  EXPECT_EQ(EndCode(ShowTitle), platform::EXIT_SCRIPT_DONE);
  EXPECT_EQ(MAINTEST.GATE, nullptr);
}

TEST_F(MainTest, TitleEndedByTheMouseLeavesTheInstructionsWaiting) {
  WithMouse();
  Add(Motion(4));
  ShowTitle();
  ASSERT_TRUE(MOUSE.MOUSE_EVENT);
  EXPECT_EQ(EndCode(ShowInstructions), platform::EXIT_SCRIPT_DONE);
  // A new event ends it.
  SetUp();
  WithMouse();
  Add({Motion(4), Button(0, true)});
  ShowTitle();
  ShowInstructions();
  EXPECT_EQ(backend_->Pending(), 0u);
}

TEST_F(MainTest, InstructionsScreenLayout) {
  Add(Key(' '));
  ShowInstructions();
  // The heading " רבסה " (six cells) ends at column 269, rows 10..17, in colour 10.
  EXPECT_GT(CountColour(230, 10, 261, 17, 10), 0);
  EXPECT_EQ(CountColour(0, 10, 221, 17, 10) + CountColour(270, 10, 319, 17, 10), 0);
  // Eleven lines of 30 cells, right end at 280: columns 40..279, rows 30 + 15i .. +7.
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    const int y = 30 + 15 * i;
    EXPECT_GT(CountColour(40, y, 279, y + 7, 14), 0);
    EXPECT_EQ(CountColour(3, y, 39, y + 7, 14) + CountColour(280, y, 316, y + 7, 14), 0);
    EXPECT_EQ(CountColour(40, y + 8, 279, y + 14, 14), 0);  // the gap to the next line
  }
  // The right-most cell of line 8 is the he of "ה-ENTER", of line 0 the he of "הנכותה".
  EXPECT_GT(CountColour(272, 30, 279, 37, 14), 0);
  EXPECT_GT(CountColour(272, 150, 279, 157, 14), 0);
  EXPECT_EQ(CountColour(40, 150, 215, 157, 14), 0);  // line 8 starts with 22 blanks
}

TEST_F(MainTest, DownArrowEndingTheInstructionsMovesTheMenuCursor) {
  Add(Down());
  ShowInstructions();
  EXPECT_EQ(TVARTYP.CH, 0);
  Add([] {
    EXPECT_TRUE(CursorAt(71));
    EXPECT_FALSE(CursorAt(55));
  });
  Add(Enter());
  DISPLAYTESTMENU();
  EXPECT_EQ(TVARTYP.USERCHOICE, '2');
}

TEST_F(MainTest, SpritesLoadInOrderAndMissingOnesStayEmpty) {
  const std::vector<std::string> files = {"smalldon.vie", "smile.vie",   "strekoza.vie",
                                          "vertolet.vie", "samolet.vie", "bear.vie",
                                          "bird.vie"};  // train.vie is missing
  for (std::size_t i = 0; i < files.size(); ++i)
    WriteFile(files[i], ViewFile(static_cast<std::uint8_t>(i + 1)));
  LoadSprites();
  const PICTUREPTR refs[] = {TVARTYP.DONI,    TVARTYP.SMILE, TVARTYP.STREKOZA, TVARTYP.VERTOLET,
                             TVARTYP.SAMOLET, TVARTYP.BEAR,  TVARTYP.BIRD};
  for (std::size_t i = 0; i < std::size(refs); ++i) {
    SCOPED_TRACE(files[i]);
    ASSERT_NE(refs[i], nullptr);
    EXPECT_EQ(ViewWidth(refs[i]), i + 1);
  }
  EXPECT_EQ(TVARTYP.TRAIN, nullptr);
  for (PICTUREPTR p : refs) p->DONE();
}

TEST_F(MainTest, StartValues) {
  TVARTYP.GOON = false;
  TVARTYP.SWIZ = 2;
  TVARTYP.IPTM = 2;
  TVARTYP.SWZLL = '1';
  KOLVAR.SWRM = '1';
  KOLVAR.KOLSW1 = 1;
  SetStartValues();
  EXPECT_TRUE(TVARTYP.GOON);
  EXPECT_EQ(TVARTYP.SWIZ, 1);
  EXPECT_EQ(TVARTYP.IPTM, 1);
  EXPECT_EQ(TVARTYP.SWZLL, '0');
  EXPECT_EQ(KOLVAR.SWRM, '3');
  EXPECT_EQ(KOLVAR.KOLSW1, 0);
}

// The voice clips (and the prizes' tones with them) come with --voice, and always in the
// classroom mode.
TEST_F(MainTest, TheClassroomModeHasTheVoiceClips) {
  const struct {
    bool voice, classroom;
    std::uint8_t swrm;
  } cases[] = {{false, false, '3'}, {true, false, '1'}, {false, true, '1'}, {true, true, '1'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "voice " << c.voice << ", classroom " << c.classroom);
    SetUp();
    MAINTEST.VOICE = c.voice;
    SetClassroomMode(c.classroom);
    SetStartValues();
    EXPECT_EQ(KOLVAR.SWRM, c.swrm);
  }
}

TEST_F(MainTest, DigitsBeyondTheExercisesBringTheMenuBack) {
  TVARTYP.TESTHEADER = "keep";
  Add(Key(kDigitBeyondMenu));
  Add([] { EXPECT_EQ(TVARTYP.USERCHOICE, '0'); });  // the menu is up again
  for (std::uint8_t digit = '9'; digit > kDigitBeyondMenu; --digit) Add(Key(digit));
  Add(Key(kExitDigit));
  MenuLoop();
  EXPECT_FALSE(TVARTYP.GOON);
  EXPECT_EQ(TVARTYP.TESTHEADER, STRINGWORD("keep"));
  EXPECT_EQ(backend_->Pending(), 0u);
}

TEST_F(MainTest, EscEndsTheLoopLikeTheExitLine) {
  for (auto key : {Esc(), Key(kExitDigit)}) {
    SetUp();
    Add(key);
    MenuLoop();
    EXPECT_FALSE(TVARTYP.GOON);
    EXPECT_EQ(TVARTYP.USERCHOICE, kExitDigit);
    EXPECT_EQ(CountColour(0, 0, 319, 199, 1), 64000);  // cleared after the menu
  }
}

TEST_F(MainTest, MatchingChoicesSetTheTitleBeforeTheRun) {
  static constexpr auto PAIRS = "םילימ  ידמצ"_cp862;
  static constexpr auto OPPOSITES = "ןכופהו   םילימ"_cp862;
  static constexpr auto SYNONYMS = "תופדרנ  םילימ"_cp862;
  const std::vector<std::pair<std::uint8_t, std::string_view>> cases = {
      {'1', PAIRS.view()}, {'2', OPPOSITES.view()}, {'3', SYNONYMS.view()}};
  for (const auto& [choice, title] : cases) {
    SCOPED_TRACE(choice);
    SetUp();
    TVARTYP.TESTHEADER = "old";
    Add(Key(choice));
    // The first look for input after the menu is inside the exercise run.
    Add([title = title] {
      EXPECT_EQ(TVARTYP.TESTHEADER, STRINGWORD(title));
      platform::Halt(42);
    });
    EXPECT_EQ(EndCode(RunMenuChoice), 42);
  }
}

TEST_F(MainTest, OtherExercisesLeaveTheTitle) {
  for (const kinds::ExerciseKind& kind : kinds::kKinds) {
    if (kind.layout == kinds::Layout::kMatching) continue;
    const auto choice = static_cast<std::uint8_t>(kind.digit);
    SCOPED_TRACE(choice);
    SetUp();
    TVARTYP.TESTHEADER = "old";
    Add(Key(choice));
    Add([] {
      EXPECT_EQ(TVARTYP.TESTHEADER, STRINGWORD("old"));
      platform::Halt(42);
    });
    EXPECT_EQ(EndCode(RunMenuChoice), 42);
  }
}

TEST_F(MainTest, QuitTestIsClearedBeforeEveryMenu) {
  TVARTYP.QUITTEST = true;
  Add([] {
    EXPECT_FALSE(TVARTYP.QUITTEST);
    TVARTYP.QUITTEST = true;  // as a run that ended with Esc leaves it
    platform::BiosPushKey(DigitKey(kDigitBeyondMenu).ascii, DigitKey(kDigitBeyondMenu).scan);
  });
  Add([] {
    EXPECT_FALSE(TVARTYP.QUITTEST);
    platform::BiosPushKey(DigitKey(kExitDigit).ascii, DigitKey(kExitDigit).scan);
  });
  MenuLoop();
  EXPECT_EQ(backend_->Pending(), 0u);
}

}  // namespace
}  // namespace milim::testing
