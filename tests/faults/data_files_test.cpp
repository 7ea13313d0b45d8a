// Damaged exercise files. In process, every file cut after every line of its text is read
// screen by screen and drawn; whole-program runs open every file missing, empty, with LF line
// ends, with a Ctrl-Z inside, with a 100 kB line, made of random bytes, or with its points block
// cut or of another version, in the default and the full-pointing view, play a little, leave
// with Esc and must end in order with code 0.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "exercises/exercise_run.h"
#include "exercises/genlib.h"
#include "faults/fault_support.h"
#include "graphics/graph256.h"
#include "platform/platform.h"
#include "shell/tvartyp.h"

namespace milim::testing {
namespace {

// Reads the open file as a run of `kind` does and shows each screen; returns the screens read.
int ReadAndDrawEveryScreen(const kinds::ExerciseKind& kind) {
  auto& f = TVARTYP.FILEPTR;
  int screens = 0;
  while (!f.Eof() && screens < 1000) {
    CLEARVIEWPORT();
    RunOf(kind.layout).show_screen();
    ++screens;
  }
  return screens;
}

class DataFileFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetProgramState();
    platform::SetDataDir(dir_.path());
    platform::SetFixedSeed(7);
    platform::Randomize();
    INITGRAPHSCREEN();
  }
  void TearDown() override { platform::ResetProgramState(); }
  ScratchDir dir_{"faults_data"};
};

// The text of an exercise file: what comes before its points block.
std::string TextOf(const std::string& bytes) {
  return bytes.substr(0, bytes.find('\x1A'));
}

// A file cut after any line gives one screen for every screen begun, and every screen draws.
TEST_F(DataFileFaults, EveryFileCutAfterEveryLine) {
  for (const ExerciseFile& ef : ExerciseFiles()) {
    const std::vector<std::string> lines = LinesWithEnds(TextOf(ReadData(ef.name)));
    ASSERT_GT(lines.size(), 0u) << ef.name;
    const auto per_screen = static_cast<std::size_t>(ef.kind->screen.Lines());
    WriteAll(dir_ / ef.name, "");
    for (std::size_t k = 0; k <= lines.size(); ++k) {
      if (k > 0) std::ofstream(dir_ / ef.name, std::ios::binary | std::ios::app) << lines[k - 1];
      auto& f = TVARTYP.FILEPTR;
      f.Assign(ef.name);
      ASSERT_TRUE(f.Reset()) << ef.name;
      const int screens = ReadAndDrawEveryScreen(*ef.kind);
      f.Close();
      EXPECT_EQ(screens, static_cast<int>((k + per_screen - 1) / per_screen))
          << ef.name << " cut after " << k << " lines";
    }
  }
}

struct Damage {
  const char* name;
  // The file's new bytes from the good ones; nullopt removes the file.
  std::function<std::optional<std::string>(const std::string&)> apply;
};

const Damage kDamages[] = {
    {"missing", [](const std::string&) { return std::nullopt; }},
    {"empty", [](const std::string&) { return std::string(); }},
    {"LF line ends",
     [](const std::string& s) {
       std::string out;
       for (char c : s)
         if (c != '\r') out += c;
       return out;
     }},
    {"Ctrl-Z inside",
     [](const std::string& s) {
       const auto lines = LinesWithEnds(s);
       std::string out;
       for (std::size_t i = 0; i < lines.size(); ++i) out += (i == 6 ? "\x1A" : "") + lines[i];
       return out;
     }},
    {"100 kB line",
     [](const std::string& s) {
       const auto lines = LinesWithEnds(s);
       std::string out;
       for (std::size_t i = 0; i < lines.size(); ++i)
         out += (i == 2 ? std::string(100 * 1024, '\x80') + "\r\n" : "") + lines[i];
       return out;
     }},
    {"random bytes", [](const std::string& s) { return RandomBytes(s.size() * 2, 99); }},
    {"points block cut",
     [](const std::string& s) {
       const std::size_t block = TextOf(s).size();
       return s.substr(0, block + (s.size() - block) / 2);
     }},
    {"points block of another version",
     [](const std::string& s) {
       std::string out = s;
       return out.replace(TextOf(s).size(), 15, "\x1Amilim-points 2");
     }},
};

// Title, instructions, the exercise and its level, some play, then Esc until the program ends.
std::string PlayThenLeave(const ExerciseFile& ef) {
  std::string s = "key Space\nkey Space\n";
  s += std::string("key ") + ef.kind->digit + "\nkey " + ef.level_key + "\n";
  s += "key Down Right Enter Enter Enter Enter Up Left Enter Right Right Enter PgDn\n";
  s += "key Down Right Enter Enter Enter Enter Left Enter Down Enter Enter Enter Enter\n";
  for (int i = 0; i < 30; ++i) s += "key Esc\n";
  return s;
}

TEST(DataFileRuns, EveryDamagedFileEndsInOrder) {
  ScratchDir root("faults_runs");
  std::vector<std::vector<std::string>> commands;
  std::vector<ChildOptions> options;
  std::vector<std::string> labels;
  int n = 0;
  for (const ExerciseFile& ef : ExerciseFiles()) {
    for (const Damage& d : kDamages) {
      for (const char* points : {"default", "full"}) {
        const auto dir = root / ("run" + std::to_string(n++));
        CopyData(dir / "data");
        const auto bytes = d.apply(ReadData(ef.name));
        if (bytes) {
          WriteAll(dir / "data" / ef.name, *bytes);
        } else {
          std::filesystem::remove(dir / "data" / ef.name);
        }
        WriteAll(dir / "run.script", PlayThenLeave(ef));
        commands.push_back({"--headless", "--script", "run.script", "--data-dir", "data", "--seed",
                            "5", "--points", points});
        ChildOptions o;
        o.dir = dir;
        options.push_back(o);
        labels.push_back(ef.name + " " + d.name + ", points " + points);
      }
    }
  }
  const auto ends = RunAll(commands, options, ParallelJobs());
  for (std::size_t i = 0; i < ends.size(); ++i)
    EXPECT_TRUE(ends[i].Exited(0)) << labels[i] << ": " << ends[i].Describe();
}

}  // namespace
}  // namespace milim::testing
