// The files a headless run writes, its shots and its recording: never one of the files it reads,
// never a half-written file where another run writes the same one, never a wait on a pipe that
// no program reads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli_support.h"
#include "e2e/e2e_support.h"

namespace milim::testing {
namespace {

namespace fs = std::filesystem;

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// A shot, and nothing after it: the file ends where its IEND chunk ends (a reader stops at
// IEND, so that a longer shot's tail left behind it would pass unseen).
bool WholeShot(const fs::path& file) {
  if (!ReadShot(file)) return false;
  const std::string bytes = ReadAll(file);
  std::size_t at = 8;
  while (at + 12 <= bytes.size()) {
    const std::size_t end = at + 12 + BigEndian32(bytes, at);
    if (bytes.compare(at + 4, 4, "IEND") == 0) return end == bytes.size();
    at = end;
  }
  return false;
}

class HeadlessOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestDir();
    fs::copy(fs::path(MILIM_SOURCE_DIR) / "data", dir_ / "data");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The data folder's files with their bytes, to tell that none has changed.
  std::vector<std::pair<std::string, std::string>> DataFiles() const {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : fs::directory_iterator(dir_ / "data"))
      files.emplace_back(e.path().filename().string(), ReadAll(e.path()));
    std::sort(files.begin(), files.end());
    return files;
  }
  // Names in the folder that begin with a dot: temporary files left behind.
  std::vector<std::string> HiddenFiles() const {
    std::vector<std::string> hidden;
    for (const fs::path& folder : {dir_, dir_ / "data"})
      for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with(".")) hidden.push_back(e.path().string());
    return hidden;
  }

  fs::path dir_;
};

// Before anything runs, a recording or a shot that would replace the script or a file of the
// game is refused with one line and code 2, whatever name reaches the file (another case, a
// hard or symbolic link, the script on standard input), and so is a shot onto the recording.
TEST_F(HeadlessOutputs, AnOutputThatWouldReplaceAnInputIsRefusedAtTheStart) {
  fs::create_symlink("data/TowW3.Txt", dir_ / "link.wav");
  fs::create_hard_link(dir_ / "data" / "OutW1.Txt", dir_ / "hard.png");
  struct Case {
    std::string shot;  // the script's line 2, if any
    std::string args;
    std::string message;
  };
  const std::string for_recording = "; choose another name for the recording\n";
  const std::string for_shot = "; choose another name for the shot\n";
  const std::vector<Case> cases = {
      {"", "--record-audio run.script",
       "milim: --record-audio run.script: is the script itself" + for_recording},
      {"", "--record-audio RUN.Script",
       "milim: --record-audio RUN.Script: differs from the script only in case, and where case "
       "is ignored they are one file" + for_recording},
      {"", "--record-audio data/tavit.SCR",
       "milim: --record-audio data/tavit.SCR: differs from the game's file data/Tavit.scr only "
       "in case, and where case is ignored they are one file" + for_recording},
      {"", "--record-audio link.wav",
       "milim: --record-audio link.wav: is the game's file data/TowW3.Txt" + for_recording},
      {"shot data/Tavit.scr", "",
       "milim: run.script:2: shot data/Tavit.scr: is the game's file data/Tavit.scr" + for_shot},
      {"shot hard.png", "",
       "milim: run.script:2: shot hard.png: is the game's file data/OutW1.Txt" + for_shot},
      {"shot ./run.script", "", "milim: run.script:2: shot ./run.script: is the script itself" +
                                    for_shot},
      {"shot Rec.WAV", "--record-audio rec.wav",
       "milim: run.script:2: shot Rec.WAV: is the recording" + for_shot},
  };
  const auto data_before = DataFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot + " " + c.args);
    const std::string script = "key Space Space\n" + c.shot + "\nkey 6\n";
    WriteAll(dir_ / "run.script", script);
    const RunResult r =
        RunMilim(dir_, "--headless --script run.script --data-dir data " + c.args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(ReadAll(dir_ / "run.script"), script);
  }
  // The script on standard input, read from a file: that file is the script.
  const RunResult piped = RunMilim(
      dir_, "--headless --script - --data-dir data --record-audio stdin.txt", "key 6\n");
  EXPECT_EQ(piped.exit_code, 2);
  EXPECT_EQ(piped.err,
            "milim: --record-audio stdin.txt: is the script itself" + for_recording);
  EXPECT_EQ(ReadAll(dir_ / "stdin.txt"), "key 6\n");

  EXPECT_EQ(DataFiles(), data_before);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.wav"));
  EXPECT_FALSE(fs::exists(dir_ / "rec.wav"));
  EXPECT_EQ(HiddenFiles(), std::vector<std::string>{});
}

// What is not one of the inputs is written, beside them too: with the data folder the current
// one, a run replaces an earlier run's shot and recording there (of kinds the game never
// reads), each file whole.
TEST_F(HeadlessOutputs, OutputsBesideTheInputsAreWrittenAndReplaced) {
  const fs::path data = dir_ / "data";
  WriteAll(data / "run.script", "shot title.png\nshot Title-Copy.PNG\nwait 500\nkey Space Space 6\n");
  WriteAll(data / "title.png", "old");
  WriteAll(data / "rec.wav", "old");
  const RunResult r =
      RunMilim(data, "--headless --script run.script --data-dir . --record-audio rec.wav");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(WholeShot(data / "title.png"));
  EXPECT_EQ(ReadAll(data / "title.png"), ReadAll(data / "Title-Copy.PNG"));
  Wav wav;
  EXPECT_TRUE(ReadWav(data / "rec.wav", wav));
  EXPECT_GE(wav.samples.size(), 22050u);  // the half second's wait at least
  EXPECT_EQ(HiddenFiles(), std::vector<std::string>{});
}

// A shot's target that is not a file: a pipe without a reader is refused at once (the run must
// not wait for one), a folder is not replaced, a device is written as it is; the failures end
// the run with code 4 and their line, and the target stays what it was.
TEST_F(HeadlessOutputs, AShotOntoWhatIsNotAFileFailsAtOnceOrStreams) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe.png").c_str(), 0600), 0);
  fs::create_directory(dir_ / "shots");
  struct Case {
    std::string target;
    int code;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"pipe.png", 4, "milim: pipe.png: is a named pipe that no program reads\n"},
      {"shots", 4, "milim: shots: is a folder, not a file; it is not replaced\n"},
      {"/dev/full", 4, "milim: /dev/full: cannot be written: No space left on device\n"},
      {"/dev/null", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    WriteAll(dir_ / "run.script", "shot " + c.target + "\nkey Space Space 6\n");
    ChildOptions o;
    o.dir = dir_;
    o.bound = std::chrono::seconds(60);
    const ChildEnd end =
        RunMilim({"--headless", "--script", "run.script", "--data-dir", "data"}, o);
    EXPECT_TRUE(end.Exited(c.code)) << end.Describe();
    EXPECT_EQ(end.err, c.err);
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "pipe.png"));
  EXPECT_TRUE(fs::is_directory(dir_ / "shots"));
  EXPECT_TRUE(fs::is_empty(dir_ / "shots"));
  EXPECT_EQ(HiddenFiles(), std::vector<std::string>{});
}

// Eight runs at once, each shooting its own screen (its own seed) onto one file four times:
// whichever run came last, the file is a whole shot after every round.
TEST_F(HeadlessOutputs, ParallelRunsShootingOneFileLeaveAWholeShotEveryRound) {
  WriteAll(dir_ / "run.script",
           "key Space Space 1 1\nshot one.png\nshot one.png\nshot one.png\nshot one.png\n"
           "key Esc Space Space 6\n");
  std::vector<std::vector<std::string>> commands;
  std::vector<ChildOptions> options;
  for (int seed = 1; seed <= 8; ++seed) {
    commands.push_back({"--headless", "--script", "run.script", "--data-dir", "data", "--seed",
                        std::to_string(seed)});
    ChildOptions o;
    o.dir = dir_;
    options.push_back(o);
  }
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    for (const ChildEnd& end : RunAll(commands, options, 8))
      EXPECT_TRUE(end.Exited(0)) << end.Describe();
    ASSERT_TRUE(WholeShot(dir_ / "one.png")) << "not a whole shot";
  }
  EXPECT_EQ(HiddenFiles(), std::vector<std::string>{});
}

}  // namespace
}  // namespace milim::testing
