// `milim --headless`: scripted runs through the title, the instructions and the menus, checked
// by exit code and by the pixels of the shots the script asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/menu_keys.h"

namespace milim::testing {
namespace {

constexpr int CURSOR_COLOUR = 14;

class HeadlessTest : public ::testing::Test {
 protected:
  // The runs' data folder (--data-dir .) holds the title picture and no exercise file.
  void SetUp() override {
    dir_ = FreshTestDir();
    PutTitlePicture(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  RunResult RunScript(const std::string& script, const std::string& extra = "") {
    std::ofstream(dir_ / "run.script") << script;
    return RunMilim(dir_, "--headless --script run.script --data-dir . " + extra);
  }
  Shot LoadShot(const std::string& name) {
    Shot s;
    EXPECT_TRUE(ReadIndexedPng(dir_ / name, s)) << name;
    if (s.width != 320 || s.height != 200) ADD_FAILURE() << name << " is not 320x200";
    return s;
  }
  // The menu cursor "->" ends at column 69 and is 8 rows high.
  static bool CursorAt(const Shot& s, int y) {
    return s.Count(54, y, 69, y + 7, CURSOR_COLOUR) > 0;
  }
  static int CursorLine(const Shot& s, int first_y, int lines) {
    int found = -1;
    for (int i = 0; i < lines; ++i)
      if (CursorAt(s, first_y + 16 * i)) {
        if (found != -1) return -2;  // more than one cursor
        found = i;
      }
    return found;
  }

  std::filesystem::path dir_;
};

TEST_F(HeadlessTest, TitleInstructionsMenuAndExit) {
  const RunResult r = RunScript(
      "# title, instructions, then the exercise menu\n"
      "key Space\n"
      "shot instructions.png\n"
      "key Space\n"
      "shot menu.png\n"
      "key Down\n"
      "shot menu2.png\n"
      "key " +
      ExitMenuKey() + "\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;

  const Shot instr = LoadShot("instructions.png");
  EXPECT_EQ(instr.At(0, 0), 147);                    // the screen frame
  EXPECT_GT(instr.Count(230, 10, 261, 17, 10), 0);   // the heading
  EXPECT_GT(instr.Count(40, 30, 279, 37, 14), 0);    // the first line
  EXPECT_GT(instr.Count(40, 180, 279, 187, 14), 0);  // the last line
  EXPECT_EQ(instr.Count(3, 30, 39, 187, 14), 0);     // nothing left of the lines
  EXPECT_EQ(instr.Count(280, 30, 316, 187, 14), 0);  // nor right of them
  // The palette is the program's own: colour 14 is yellow (56, 56, 9) widened to 8 bits.
  EXPECT_EQ(instr.palette.at(14), (std::array<std::uint8_t, 3>{227, 227, 36}));

  const Shot menu = LoadShot("menu.png");
  EXPECT_EQ(menu.At(0, 0), 147);
  EXPECT_EQ(menu.At(160, 190), 1);                   // background
  EXPECT_GT(menu.Count(76, 20, 259, 27, 14), 0);     // the heading, right end at 260
  EXPECT_GT(menu.Count(160, 55, 279, 62, 13), 0);    // line 1
  const int exit_y = 55 + 16 * (kMenuLines - 1);
  EXPECT_GT(menu.Count(200, exit_y, 279, exit_y + 7, 13), 0);  // the exit line
  EXPECT_EQ(CursorLine(menu, 55, kMenuLines), 0);
  EXPECT_EQ(CursorLine(LoadShot("menu2.png"), 55, kMenuLines), 1);
}

TEST_F(HeadlessTest, DownArrowEndingTheInstructionsStartsTheCursorOnLineTwo) {
  const RunResult r = RunScript("key Space\nkey Down\nshot menu.png\nkey Esc\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(CursorLine(LoadShot("menu.png"), 55, kMenuLines), 1);
}

TEST_F(HeadlessTest, MouseEndsTheTitleAndMovesTheCursor) {
  const RunResult r = RunScript(
      "mouse 0 2\n"
      "shot instructions.png\n"  // still up: the mouse event ended only the title
      "key Space\n"
      "mouse 0 40\n"
      "shot moved.png\n"
      "mouse 0 20\n"  // 10 more: not enough for a step
      "shot still.png\n"
      "button down\n"
      "shot chosen.png\n"
      "key Esc\n"
      "key 1\n");
  const Shot instr = LoadShot("instructions.png");
  EXPECT_GT(instr.Count(230, 10, 261, 17, 10), 0);
  EXPECT_EQ(CursorLine(LoadShot("moved.png"), 55, kMenuLines), 1);
  EXPECT_EQ(CursorLine(LoadShot("still.png"), 55, kMenuLines), 1);
  // The left button chose line 2 (opposites): the difficulty menu is up.
  const Shot chosen = LoadShot("chosen.png");
  EXPECT_GT(chosen.Count(86, 40, 229, 47, 144), 0);
  EXPECT_EQ(CursorLine(chosen, 80, 3), 0);
  // Esc takes the hard level, whose file this folder lacks; the key after it leaves the
  // missing-file screen, and the script runs out at the exercise menu.
  EXPECT_EQ(r.exit_code, 3) << r.err;
}

TEST_F(HeadlessTest, DifficultyMenu) {
  const RunResult r =
      RunScript("key Space Space 2\nshot level.png\nkey Down Down\nshot hard.png\n");
  EXPECT_EQ(r.exit_code, 3) << r.err;  // the script ran out inside the exercise
  const Shot level = LoadShot("level.png");
  EXPECT_EQ(level.At(0, 0), 147);
  EXPECT_GT(level.Count(86, 40, 229, 47, 144), 0);   // "choose the level"
  EXPECT_GT(level.Count(184, 80, 239, 87, 148), 0);  // line 1
  EXPECT_GT(level.Count(184, 112, 239, 119, 148), 0);
  EXPECT_EQ(level.Count(3, 55, 316, 150, 13), 0);  // the exercise menu is gone
  EXPECT_EQ(CursorLine(level, 80, 3), 0);
  EXPECT_EQ(CursorLine(LoadShot("hard.png"), 80, 3), 2);
}

TEST_F(HeadlessTest, ScriptRunningOutEndsWithThreeAndWritesPendingShots) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},                                          // waiting at the title
      {"key Space\nshot waiting.png\n", "waiting.png"},  // waiting at the instructions
  };
  for (const auto& [script, shot] : cases) {
    SCOPED_TRACE(script);
    const RunResult r = RunScript(script);
    EXPECT_EQ(r.exit_code, 3) << r.err;
    if (!shot.empty()) {
      EXPECT_GT(LoadShot(shot).Count(230, 10, 261, 17, 10), 0);
    }
  }
}

TEST_F(HeadlessTest, ScriptFromStandardInput) {
  const RunResult r = RunMilim(dir_, "--headless --script - --data-dir .",
                               "key Space Space\nshot m.png\nkey " + ExitMenuKey() + "\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(CursorLine(LoadShot("m.png"), 55, kMenuLines), 0);
}

TEST_F(HeadlessTest, TitlePictureFromTheDataDirectory) {
  std::filesystem::create_directories(dir_ / "data");
  {
    std::ofstream pic(dir_ / "data" / "Tavit.scr", std::ios::binary);
    pic.put(static_cast<char>(0xFF)).put(0);
    for (int k = 0; k < 64000; ++k) pic.put(static_cast<char>(k % 251));
  }
  std::ofstream(dir_ / "run.script") << "shot title.png\nkey Space Space " + ExitMenuKey() + "\n";
  const RunResult r = RunMilim(dir_, "--headless --script run.script --data-dir data");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const Shot title = LoadShot("title.png");
  for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {5, 100}, {319, 199}})
    EXPECT_EQ(title.At(x, y), (y * 320 + x) % 251) << x << "," << y;
}

// On the game's data, where the seed lays out the screen and picks the intermission's drawing.
TEST_F(HeadlessTest, SameSeedSameRun) {
  const std::string data = Quote(std::string(MILIM_SOURCE_DIR) + "/data");
  std::ofstream(dir_ / "run.script")
      << "key Space Space 2 Enter\nshot a.png\nkey Esc\nshot b.png\n";
  std::vector<std::string> shots;
  for (int run = 0; run < 2; ++run) {
    const RunResult r =
        RunMilim(dir_, "--headless --script run.script --data-dir " + data + " --seed 12345");
    EXPECT_EQ(r.exit_code, 3) << r.err;  // the script runs out at the intermission
    shots.push_back(ReadAll(dir_ / "a.png") + ReadAll(dir_ / "b.png"));
    std::filesystem::remove(dir_ / "a.png");
    std::filesystem::remove(dir_ / "b.png");
  }
  EXPECT_FALSE(shots[0].empty());
  EXPECT_EQ(shots[0], shots[1]);
}

// A wait right after the key that starts the intermission runs its animation: the wandering
// figure (the drawing whose prompt is in colour 133, which seed 2 brings in both runs) has left
// the place it was taken from five seconds later.
TEST_F(HeadlessTest, AWaitAfterTheKeyThatStartsTheIntermissionRunsItsAnimation) {
  const std::string data = Quote(std::string(MILIM_SOURCE_DIR) + "/data");
  for (const char* keys : {
           "1 1 PgDn",             // word pairs: PgDn leaves the screen
           "4 1 Enter Esc Space",  // odd word out: Space leaves its results
       }) {
    SCOPED_TRACE(keys);
    std::ofstream(dir_ / "run.script")
        << "key Space Space " << keys << "\nshot start.png\nwait 5000\nshot later.png\n";
    const RunResult r = RunMilim(
        dir_, "--headless --script run.script --data-dir " + data + " --seed 2 --sound off");
    EXPECT_EQ(r.exit_code, 3) << r.err;
    const Shot start = LoadShot("start.png"), later = LoadShot("later.png");
    ASSERT_GT(start.Count(150, 190, 250, 197, 133), 0) << "not the wandering figure's drawing";
    int moved = 0;
    for (int y = 48; y <= 109; ++y)
      for (int x = 64; x <= 137; ++x) moved += start.At(x, y) != later.At(x, y);
    EXPECT_GT(moved, 500) << "the figure did not move";
  }
}

struct CliCase {
  std::string args;
  int exit_code;
  std::string in_output;  // text the output must hold
};

TEST_F(HeadlessTest, CommandLine) {
  std::ofstream(dir_ / "ok.script") << "key Space Space " + ExitMenuKey() + "\n";
  std::ofstream(dir_ / "bad.script") << "key Space\nfrobnicate now\n";
  const std::vector<CliCase> cases = {
      {"--version", 0, "milim 0.1.0"},
      {"--bogus", 2, "--bogus"},
      {"--data-dir no-such-dir --headless --script ok.script", 2, "no-such-dir"},
      {"--headless", 2, "--script"},
      {"--script ok.script", 2, "--headless"},
      {"--seed many --headless --script ok.script", 2, "--seed"},
      {"--headless --script missing.script", 2, "missing.script"},
      {"--headless --script bad.script", 2, "bad.script:2"},
      {"--headless --script ok.script --data-dir . --seed 3", 0, ""},
  };
  for (const CliCase& c : cases) {
    SCOPED_TRACE(c.args);
    const RunResult r = RunMilim(dir_, c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    const std::string& text = c.exit_code == 0 ? r.out : r.err;
    EXPECT_NE(text.find(c.in_output), std::string::npos) << text;
    if (c.exit_code == 2) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
}

TEST_F(HeadlessTest, HelpListsEveryOption) {
  const RunResult r = RunMilim(dir_, "--help");
  EXPECT_EQ(r.exit_code, 0);
  for (const char* option : {"--data-dir", "--seed", "--version", "--headless", "--script"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace milim::testing
