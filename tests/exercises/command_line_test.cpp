// Whole matching-exercise runs of the `milim` program, headless from a script: solving a screen,
// wrong answers and a reveal, PgDn, Esc, the results screen and a missing exercise file, checked
// in the screen shots the runs take.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "exercise_fixtures.h"
#include "exercises/genlib_texts.h"
#include "platform/cp862.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/menu_keys.h"
#include "support/png.h"
#include "support/screen.h"

namespace milim {
namespace {

namespace fs = std::filesystem;
namespace txt = genlib_texts;

// Goes both to the program, as --seed, and to ShuffleSlots, which is how the tests know the slot
// of each bank word without reading the screen. The two must get the same value, or the scripted
// key presses land on the wrong words.
constexpr std::int32_t kSeed = 1234;

// A synonyms screen in Hebrew (display order); the answers carry vowel marks below the letters.
constexpr auto kBase1 = "לודג"_cp862;
constexpr auto kFit1 = "קנע"_cp862;
// One mark for each of the three letters of kFit1, closed by ";". The first test looks for their
// pixels in the 8-wide cells starting at columns 96, 104 and 112.
constexpr auto kFitMarks1 = "קפח;"_cp862;
constexpr auto kBase2 = "ןטק"_cp862;
constexpr auto kFit2 = "ריעז"_cp862;
constexpr auto kBase3 = "רהמ"_cp862;
constexpr auto kFit3 = "זירז"_cp862;
constexpr auto kBase4 = "חמש"_cp862;
constexpr auto kFit4 = "זילע"_cp862;
constexpr auto kBase5 = "הפי"_cp862;
constexpr auto kFit5 = "האנ"_cp862;
constexpr auto kDistractor1 = "בלכ"_cp862;

// Five items, each with a word, its marks, the answer and the answer's marks, and four
// distractors: together the nine words of the bank. Only the first answer has marks that the tests
// look for.
testing::ScreenLines SynonymsScreen() {
  testing::ScreenLines s;
  s.items[0] = {std::string(kBase1.view()), "    ;", std::string(kFit1.view()),
                std::string(kFitMarks1.view())};
  s.items[1] = {std::string(kBase2.view()), ";", std::string(kFit2.view()), ";"};
  s.items[2] = {std::string(kBase3.view()), ";", std::string(kFit3.view()), ";"};
  s.items[3] = {std::string(kBase4.view()), ";", std::string(kFit4.view()), ";"};
  s.items[4] = {std::string(kBase5.view()), ";", std::string(kFit5.view()), ";"};
  s.distractors[0] = {std::string(kDistractor1.view()), ";"};
  s.distractors[1] = {std::string("רפס"_cp862.view()), ";"};
  s.distractors[2] = {std::string("תיב"_cp862.view()), ";"};
  s.distractors[3] = {std::string("םי"_cp862.view()), ";"};
  return s;
}

using Frame = std::vector<std::uint8_t>;

// Each test writes an exercise file into its own data folder, or leaves it out, turns key presses
// into a script, and lets Run start the real program on it. What happened is then judged from the
// exit code and from shots the script saved in the same folder, read back as 320x200 colour
// numbers. The script has to reach the menu and press 6, since the program ends with 0 only when
// told to exit.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::FreshDataDir(); }

  // Runs the program on the script (start-up keys, then the synonyms exercise at the easy
  // level, then `lines`); returns its exit code.
  int Run(const std::vector<std::string>& lines) {
    std::ofstream script(dir_ / "run.script");
    script << "key Space    # title\nkey Space    # instructions\nkey 3        # synonyms\n"
              "key 1        # easy\n";
    // BankMoves gives an empty string when the cursor is already in place; such lines are left out
    // of the script.
    for (const auto& line : lines)
      if (!line.empty()) script << line << "\n";
    // Closing flushes the buffered text; the program started below would otherwise find a script
    // that is empty or cut short.
    script.close();
    const fs::path program = testing::MilimBinary();
    std::ostringstream cmd;
    cmd << '"' << program.string() << "\" --headless --script \"" << (dir_ / "run.script").string()
        << "\" --data-dir \"" << dir_.string() << "\" --seed " << kSeed << " > \""
        << (dir_ / "run.log").string() << "\" 2>&1";
    const int status = std::system(cmd.str().c_str());
    // A program killed by a signal has no exit code; -1 cannot match the 0 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // A missing shot is noted as a failure but does not end the test: callers skip the checks on
  // that frame and go on to the next.
  std::optional<Frame> Shot(const std::string& name) {
    auto frame = testing::ReadShot(dir_ / name);
    EXPECT_TRUE(frame.has_value()) << "no shot " << name;
    return frame;
  }
  // Run does not change the current folder, so the script names its shots by full path to have
  // them land in dir_.
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // SameW3.Txt is the file the program opens for the choices Run makes, synonyms at the easy
  // level.
  void WriteSynonyms(const std::vector<std::string>& lines) {
    testing::WriteLines(dir_ / "SameW3.Txt", lines);
  }

  // Left presses that take the bank cursor from slot `from` to slot `to` (Left goes to the next
  // slot, 9 to 1).
  static std::string BankMoves(int from, int to) {
    std::string keys;
    // From slot 8 to slot 2 this is (2 - 8 + 9) % 9 = 3 presses: 9, 1, 2. Adding 9 keeps the count
    // from going negative, and equal slots give 0.
    for (int n = (to - from + 9) % 9; n > 0; --n) keys += " Left";
    return keys.empty() ? "" : "key" + keys;
  }

  static bool MenuShown(const Frame& f) {
    return testing::TextShown(280, 55, " םילימ ידמצ  .1"_cp862.view(), 13, f.data());
  }

  fs::path dir_;
};

TEST_F(CommandLine, SolvingAWholeScreenShowsTheAnswersAndAFullScore) {
  WriteSynonyms(SynonymsScreen().lines());
  const auto slots = testing::ShuffleSlots(kSeed);
  std::vector<std::string> script;
  int at = 1;
  for (int item = 1; item <= 5; ++item) {
    const int slot = slots[static_cast<std::size_t>(item - 1)];
    if (auto moves = BankMoves(at, slot); !moves.empty()) script.push_back(moves);
    at = slot;
    script.push_back("key Enter");
    if (item == 4) script.push_back("shot " + Path("four.png"));
    if (item < 5) script.push_back("key Down");
  }
  script.insert(script.end(), {"key Space    # intermission", "shot " + Path("results.png"),
                               "key Space", "key Space    # intermission",
                               "shot " + Path("menu.png"), "key " + testing::ExitMenuKey()});

  EXPECT_EQ(Run(script), 0);

  if (auto f = Shot("four.png")) {
    const testing::ScreenLines s = SynonymsScreen();
    for (int item = 1; item <= 4; ++item) {
      SCOPED_TRACE(item);
      const std::string& fit = s.items[item - 1].fit;
      const int y = 18 * item + 12, n = static_cast<int>(fit.size());
      // The answer at the right end of the blank, in the colour of a right answer; the rest of
      // the blank stays.
      EXPECT_TRUE(testing::TextShown(120, y, fit, 149, f->data()));
      EXPECT_TRUE(testing::TextShown(120 - 8 * n, y, std::string(13 - n, '_'), 142, f->data()));
    }
    // Marks of the first answer "קפח;": qamats, patah, hiriq under its three letters.
    EXPECT_EQ(testing::Pixel(96 + 4, 30 + 11, f->data()), 200);
    EXPECT_EQ(testing::Pixel(104 + 1, 30 + 8, f->data()), 200);
    EXPECT_EQ(testing::Pixel(112 + 3, 30 + 8, f->data()), 200);
    EXPECT_TRUE(testing::TextShown(120, 102, "_____________", 142, f->data())) << "item 5 open";
  }
  if (auto f = Shot("results.png")) {
    EXPECT_TRUE(testing::TextShown(205, 15, txt::RES_TITLE.view(), 142, f->data()));
    EXPECT_TRUE(testing::TextShown(140, 30, "5", 142, f->data()));
    EXPECT_TRUE(testing::TextShown(90, 50, "5", 142, f->data()));
    EXPECT_TRUE(testing::TextShown(170, 70, "100", 142, f->data()));
  }
  if (auto f = Shot("menu.png")) {
    EXPECT_TRUE(MenuShown(*f));
  }
}

TEST_F(CommandLine, ThreeWrongAnswersThenEnterRevealsTheAnswerWithoutCountingIt) {
  WriteSynonyms(SynonymsScreen().lines());
  const auto slots = testing::ShuffleSlots(kSeed);
  const int distractor = slots[5];
  EXPECT_EQ(Run({BankMoves(1, distractor), "key Enter Enter Enter", "key Enter",
                 "shot " + Path("revealed.png"), "key Esc", "key Space    # intermission",
                 "shot " + Path("results.png"), "key Space", "key Space",
                 "key " + testing::ExitMenuKey()}),
            0);

  if (auto f = Shot("revealed.png")) {
    // Written in the colour the wrong answers left.
    EXPECT_TRUE(testing::TextShown(120, 30, kFit1.view(), 142, f->data()));
    EXPECT_TRUE(testing::TextShown(120, 48, "_____________", 142, f->data()));
  }
  if (auto f = Shot("results.png")) {
    EXPECT_TRUE(testing::TextShown(140, 30, "3", 142, f->data()));
    EXPECT_TRUE(testing::TextShown(90, 50, "0", 142, f->data()));
    EXPECT_TRUE(testing::TextShown(170, 70, "0", 142, f->data()));
  }
}

TEST_F(CommandLine, PgDnGoesToTheNextScreenAndOnTheLastEndsTheRun) {
  auto lines = testing::TaggedScreen("A").lines();
  const auto b = testing::TaggedScreen("B").lines();
  lines.insert(lines.end(), b.begin(), b.end());
  WriteSynonyms(lines);

  EXPECT_EQ(Run({"key PgDn", "key Space    # intermission", "shot " + Path("second.png"),
                 "key PgDn", "key Space    # intermission", "shot " + Path("menu.png"),
                 "key " + testing::ExitMenuKey()}),
            0);

  if (auto f = Shot("second.png")) {
    for (int item = 1; item <= 5; ++item)
      EXPECT_TRUE(
          testing::TextShown(280, 18 * item + 12, "Bb" + std::to_string(item), 133, f->data()));
  }
  // No answer was given: no results screen, straight back to the menu.
  if (auto f = Shot("menu.png")) {
    EXPECT_TRUE(MenuShown(*f));
  }
}

TEST_F(CommandLine, EscOnTheFirstScreenShowsTheIntermissionButNoResults) {
  WriteSynonyms(SynonymsScreen().lines());

  EXPECT_EQ(Run({"key Esc", "shot " + Path("intermission.png"), "key Space",
                 "shot " + Path("menu.png"), "key " + testing::ExitMenuKey()}),
            0);

  // The seeded run draws the same numbers in the same order: after the bank's placement, the
  // intermission's draw picks drawing 11, whose prompt is in 148 (drawing 12's is in 133).
  if (auto f = Shot("intermission.png")) {
    const auto prompt = "ךשמהל שקמ לע שקה"_cp862;
    EXPECT_TRUE(testing::TextShown(250, 190, prompt.view(), 148, f->data()));
  }
  if (auto f = Shot("menu.png")) {
    EXPECT_TRUE(MenuShown(*f));
  }
}

TEST_F(CommandLine, MissingExerciseFileSaysSoAndTheMenuComesBack) {
  // Another exercise's file: the folder holds the game's files, but not this one.
  fs::copy_file(fs::path(MILIM_SOURCE_DIR) / "data/TowW3.Txt", dir_ / "TowW3.Txt");
  EXPECT_EQ(Run({"shot " + Path("missing.png"), "key Space", "shot " + Path("menu.png"),
                 "key " + testing::ExitMenuKey()}),
            0);

  if (auto f = Shot("missing.png")) {
    EXPECT_TRUE(testing::TextShown(220, 88, txt::MISSING_FILE.view(), 145, f->data()));
    EXPECT_TRUE(testing::TextShown(200, 104, "SameW3.Txt", 142, f->data()));
    EXPECT_EQ(testing::Pixel(0, 0, f->data()), 147);
  }
  if (auto f = Shot("menu.png")) {
    EXPECT_TRUE(MenuShown(*f));
  }
}

// A teacher's source in the exercise file's place is refused: the screen says what it is, names
// it and gives the command that builds the game's file from it, standard error says the same in
// English, and the menu comes back.
TEST_F(CommandLine, AnExerciseSourceInTheFilesPlaceIsRefusedWithHowToBuildIt) {
  const fs::path root(MILIM_SOURCE_DIR);
  fs::copy_file(root / "content/exercises/SameW3.txt", dir_ / "SameW3.txt");
  fs::copy_file(root / "data/TowW3.Txt", dir_ / "TowW3.Txt");  // the folder holds a game file
  EXPECT_EQ(Run({"shot " + Path("source.png"), "key Space", "shot " + Path("menu.png"),
                 "key " + testing::ExitMenuKey()}),
            0);

  if (auto f = Shot("source.png")) {
    EXPECT_TRUE(testing::TextShown(260, 88, txt::SOURCE_FILE.view(), 145, f->data()));
    EXPECT_TRUE(testing::TextShown(200, 104, "SameW3.txt", 142, f->data()));
    EXPECT_TRUE(testing::TextShown(284, 120, txt::BUILD_WITH.view(), 145, f->data()));
    EXPECT_TRUE(testing::TextShown(296, 136, "milim-author build SOURCE GAMEFILE", 142, f->data()));
    EXPECT_EQ(testing::Pixel(0, 0, f->data()), 147);
  }
  if (auto f = Shot("menu.png")) {
    EXPECT_TRUE(MenuShown(*f));
  }
  const std::string log = testing::ReadAll(dir_ / "run.log");
  EXPECT_EQ(log, "milim: " + (dir_ / "SameW3.txt").string() +
                     " is an exercise source (UTF-8 text for milim-author), not a file the game "
                     "reads: build SameW3.Txt from it with milim-author build SOURCE GAMEFILE\n");
}

}  // namespace
}  // namespace milim
