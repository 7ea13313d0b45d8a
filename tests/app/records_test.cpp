// The records of a named pupil's runs in the desktop's results file, through the built `milim`:
// nothing without --pupil, the default place, many games appending to one file at once, a line
// cut by an earlier failure, and a file that cannot be written.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/cli_support.h"
#include "support/png.h"

namespace milim::testing {
namespace {

// `runs` short runs of the odd word out (one answer, then Esc, the results and the
// intermission), then the menu's exit.
std::string ShortRuns(int runs) {
  // The two Space presses lead past the title and the instructions to the menu.
  std::string script = "key Space\nkey Space\n";
  // Each pass starts and ends at the menu, so passes can be chained: 4 picks the exercise, 1 its
  // level, Enter answers, Esc leaves, and the last two Space presses bring the menu back.
  for (int i = 0; i < runs; ++i)
    script += "key 4\nkey 1\nkey Enter\nkey Esc\nkey Space\nkey Space\n";
  return script + "key 6\n";
}

// The data is named by its place in the source tree because the games run from a scratch
// directory.
std::string DataArgs() {
  return "--data-dir " + Quote(std::string(MILIM_SOURCE_DIR) + "/data") + " --sound off";
}

// The script is written into the directory the game runs in, so relative names in `args`, such as
// a results file, are found under `dir`.
RunResult RunScript(const std::filesystem::path& dir, const std::string& script,
                    const std::string& args) {
  WriteAll(dir / "run.script", script);
  return RunMilim(dir, "--headless --script run.script " + DataArgs() + " " + args);
}

// A last line without its line break is returned like the others, so a record cut short still
// counts; an empty file gives no lines.
std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::istringstream in(ReadAll(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Directories are listed as well as files, so even an empty folder left by a run shows up.
std::set<std::filesystem::path> FilesUnder(const std::filesystem::path& dir) {
  std::set<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    files.insert(std::filesystem::relative(e.path(), dir));
  return files;
}

// Runs milim with HOME and XDG_DATA_HOME as given ("" unsets it).
RunResult RunWithHome(const std::filesystem::path& dir, const std::string& xdg,
                      const std::string& args) {
  WriteAll(dir / "run.script", ShortRuns(1));
  // The -u option has to come before the assignments, or env would take it for the command to run.
  const std::string env = std::string("env") + (xdg.empty() ? " -u XDG_DATA_HOME" : "") +
                          " HOME=" + Quote((dir / "home").string()) +
                          (xdg.empty() ? "" : " XDG_DATA_HOME=" + Quote(xdg));
  const std::string cmd = "cd " + Quote(dir.string()) + " && " + env + " " +
                          Quote(MilimBinary().string()) + " --headless --script run.script " +
                          DataArgs() + " " + args + " >out.txt 2>err.txt";
  RunResult r;
  const int status = std::system(cmd.c_str());
  // std::system returns a wait status, not the exit code. A run ended by a signal becomes -1,
  // which no check for 0 accepts.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = ReadAll(dir / "err.txt");
  return r;
}

TEST(ResultsFile, NothingIsWrittenWithoutAPupilAndTheDefaultPlaceFollowsXdg) {
  const auto dir = FreshTestDir();
  std::filesystem::create_directories(dir / "home");
  const std::string xdg = (dir / "xdg").string();
  ASSERT_EQ(RunWithHome(dir, xdg, "").exit_code, 0);
  EXPECT_EQ(FilesUnder(dir / "home"), std::set<std::filesystem::path>{});
  EXPECT_FALSE(std::filesystem::exists(xdg));

  // A relative XDG_DATA_HOME is expected to be passed over: its record goes to the same file under
  // HOME as when the variable is unset.
  const struct {
    std::string xdg;
    std::filesystem::path file;
  } places[] = {{xdg, dir / "xdg/milim/results.jsonl"},
                {"", dir / "home/.local/share/milim/results.jsonl"},
                {"relative/data", dir / "home/.local/share/milim/results.jsonl"}};
  for (const auto& p : places) {
    SCOPED_TRACE(p.xdg);
    // The last two cases share one file and records are appended, so without this the third case
    // would find two lines.
    std::filesystem::remove_all(p.file.parent_path());
    ASSERT_EQ(RunWithHome(dir, p.xdg, "--pupil Dana").exit_code, 0);
    const auto lines = Lines(p.file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["pupil"], "Dana");
  }
}

TEST(ResultsFile, TwentyGamesAtOnceLoseAndInterleaveNothing) {
  const auto dir = FreshTestDir();
  constexpr int kGames = 20, kRuns = 50;
  WriteAll(dir / "run.script", ShortRuns(kRuns));
  // The games start in the background inside one brace group, and `wait` holds the shell until the
  // last has ended. They append to a common err.txt so that none wipes out another's message.
  std::string cmd = "cd " + Quote(dir.string()) + " && {";
  for (int g = 1; g <= kGames; ++g)
    cmd += " " + Quote(MilimBinary().string()) + " --headless --script run.script " + DataArgs() +
           " --pupil pupil" + std::to_string(g) +
           " --results shared/results.jsonl >/dev/null 2>>err.txt &";
  cmd += " wait; }";
  // A plain `wait` gives 0 whatever the games returned; a game that failed shows in err.txt or in
  // the counts below.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(ReadAll(dir / "err.txt"), "");
  const auto lines = Lines(dir / "shared/results.jsonl");
  // 20 games of 50 runs make 1000 lines.
  EXPECT_EQ(lines.size(), std::size_t{kGames * kRuns});
  std::set<std::string> ids;
  std::map<std::string, int> runs;
  for (const std::string& line : lines) {
    // With exceptions off, a mangled line parses to a discarded value, which is not an object, and
    // the assertion prints the line.
    const auto record = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(record.is_object()) << line;
    ids.insert(record["id"].get<std::string>());
    ++runs[record["pupil"].get<std::string>()];
    EXPECT_EQ(record["answers"], 1);
    EXPECT_EQ(record["left_early"], true);
  }
  EXPECT_EQ(ids.size(), lines.size()) << "every record once";
  ASSERT_EQ(runs.size(), std::size_t{kGames});
  for (const auto& [pupil, n] : runs) EXPECT_EQ(n, kRuns) << pupil;
}

TEST(ResultsFile, ALineCutShortIsEndedBeforeTheNextRecord) {
  const auto dir = FreshTestDir();
  const std::string whole = R"({"id":"a1","pupil":"Dana"})";
  // The second record stops in the middle of a key and has no line break, as after a write that
  // failed.
  WriteAll(dir / "results.jsonl", whole + "\n{\"id\":\"a2\",\"pup");
  ASSERT_EQ(RunScript(dir, ShortRuns(1), "--pupil Dana --results results.jsonl").exit_code, 0);
  const auto lines = Lines(dir / "results.jsonl");
  // Appending straight after the fragment would give two lines, with the new record lost in the
  // broken one.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], whole);
  EXPECT_EQ(lines[1], "{\"id\":\"a2\",\"pup");
  EXPECT_TRUE(nlohmann::json::parse(lines[2], nullptr, false).is_object()) << lines[2];
}

TEST(ResultsFile, AFileThatCannotBeWrittenIsSaidAndTheGameGoesOn) {
  const auto dir = FreshTestDir();
  // A plain file stands where the path needs a folder, so opening the results file fails whatever
  // the user's permissions.
  WriteAll(dir / "not-a-folder", "");
  // Two runs; the results screen of the first is shot.
  std::string script = ShortRuns(2);
  // "key Esc\n" is 8 characters long, so the shot goes in right after the first Esc, while that
  // run's results are on the screen.
  script.replace(script.find("key Esc\n") + 8, 0, "shot results.png\n");
  const RunResult r = RunScript(dir, script, "--pupil Dana --results not-a-folder/results.jsonl");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::istringstream err(r.err);
  std::vector<std::string> said;
  for (std::string line; std::getline(err, line);) said.push_back(line);
  ASSERT_EQ(said.size(), 2u) << r.err;  // one line for each run
  EXPECT_NE(said[0].find("milim: the run of Dana was not recorded in not-a-folder/results.jsonl: "),
            std::string::npos)
      << said[0];
  EXPECT_NE(said[0].find("Not a directory"), std::string::npos) << said[0];
  // The results screen's console line (its row 23) has the note, in the console's grey.
  Shot shot;
  ASSERT_TRUE(ReadIndexedPng(dir / "results.png", shot));
  // Text rows are 8 pixels high, so row 23 covers y 184 (23 * 8) to 191.
  EXPECT_GT(shot.Count(0, 184, 319, 191, 7), 20);
}

}  // namespace
}  // namespace milim::testing
