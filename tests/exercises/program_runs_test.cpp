// Whole runs of the program itself, headless from a script: start-up, menu, one exercise run to
// its results, and the way out. The results screen is compared with the one drawn in-process
// for the counts the run should have reached.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "exercise_fixtures.h"
#include "exercises/genlib.h"
#include "platform/platform.h"
#include "shell/tvartyp.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/fresh_machine.h"
#include "support/menu_keys.h"
#include "support/png.h"

namespace milim {
namespace {

using testing::FreshDataDir;
using testing::FreshMachine;
using testing::OddWord;
using testing::OddWordScreen;
using testing::TestBackend;
using testing::WriteLines;
using Screen = std::vector<std::uint8_t>;

// The results screen for the given counts, as the program draws it.
Screen ResultsScreen(std::int16_t answers, std::int16_t good) {
  TestBackend& b = FreshMachine();
  TVARTYP.ANSWERNUM = answers;
  TVARTYP.GOODANSWER = good;
  Screen shown;
  b.pupil = [&] {
    if (shown.empty()) {
      const std::uint8_t* fb = platform::FrameBuffer();
      shown.assign(fb, fb + platform::FRAME_BYTES);
    }
    return platform::BiosPushKey('x', 0x2D);
  };
  TESTRESULT();
  return shown;
}

int RunProgram(const std::filesystem::path& dir, const std::vector<std::string>& script) {
  {
    std::ofstream out(dir / "run.script");
    for (const auto& line : script) out << line << "\n";
  }
  const std::string command = "\"" + testing::MilimBinary().string() + "\" --headless --seed 7" +
                              " --data-dir \"" + dir.string() + "\" --script \"" +
                              (dir / "run.script").string() + "\" 2>\"" +
                              (dir / "stderr.txt").string() + "\"";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> StartToMenu(char choice) {
  return {"key Space  # title", "key Space  # instructions", std::string("key ") + choice,
          "key Enter  # the easy level"};
}

TEST(ProgramRuns, OddWordOutFromTheMenuToItsResultsAndOut) {
  const auto dir = FreshDataDir();
  std::vector<std::string> file = OddWordScreen(1);
  const std::vector<std::string> second = OddWordScreen(2);
  file.insert(file.end(), second.begin(), second.end());
  WriteLines(dir / "OutW3.Txt", file);

  std::vector<std::string> script = StartToMenu('4');
  script.insert(script.end(), {"key Left Enter Right  # a wrong word on row 1"});
  int word = 1;
  for (int r = 1; r <= 9; ++r) {
    for (; word < OddWord(r); ++word) script.push_back("key Left");
    for (; word > OddWord(r); --word) script.push_back("key Right");
    script.push_back(r < 9 ? "key Enter Down" : "key Enter");
  }
  script.insert(
      script.end(),
      {"key Enter PgDn  # screen 2 follows at once", "shot " + (dir / "results.png").string(),
       "key x  # results", "key x  # intermission", "key " + testing::ExitMenuKey() + "  # exit"});
  std::filesystem::remove(dir / "results.png");

  ASSERT_EQ(RunProgram(dir, script), 0);
  const std::optional<Screen> shot = testing::ReadShot(dir / "results.png");
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(*shot == ResultsScreen(11, 10)) << "11 answers, 10 right";
}

TEST(ProgramRuns, SentenceCompletionFromTheMenuToItsResultsAndOut) {
  const auto dir = FreshDataDir();
  // Screen 1: every answer and every distractor is the same word, so any bank slot is right.
  // Screen 2 ends after its sentences: its bank stays the first screen's, which does not hold
  // the answer of its first sentence.
  const std::string w = "\x8E\x8C\x84", v = "\x81\x80";
  std::vector<std::string> file;
  for (int i = 1; i <= 5; ++i) file.insert(file.end(), {"\x80\x80 ____ \x81", ";", w, ";"});
  for (int d = 6; d <= 9; ++d) file.insert(file.end(), {w, ";"});
  for (int i = 1; i <= 5; ++i) file.insert(file.end(), {"\x82 ___ \x83\x83", ";", v, ";"});
  WriteLines(dir / "CompS3.Txt", file);

  std::vector<std::string> script = StartToMenu('5');
  script.insert(script.end(),
                {"key Enter Down Enter Down Enter Down Enter Down Enter  # five right",
                 "key x  # intermission", "key Enter  # wrong", "key Esc", "key x  # intermission",
                 "shot " + (dir / "results.png").string(), "key x  # results",
                 "key x  # intermission", "key " + testing::ExitMenuKey() + "  # exit"});
  std::filesystem::remove(dir / "results.png");

  ASSERT_EQ(RunProgram(dir, script), 0);
  const std::optional<Screen> shot = testing::ReadShot(dir / "results.png");
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(*shot == ResultsScreen(6, 5)) << "6 answers, 5 right";
}

}  // namespace
}  // namespace milim
