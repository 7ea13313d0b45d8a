// The program's surroundings: no display, no mouse driver, no audio device, and the signals
// that end a run. Every case must end in order.
#include <gtest/gtest.h>

#include <csignal>

#include "faults/fault_support.h"

namespace milim::testing {
namespace {

class ProgramFaults : public ::testing::Test {
 protected:
  void SetUp() override { CopyData(dir_ / "data"); }
  ChildOptions Options() const {
    ChildOptions o;
    o.dir = dir_.path();
    return o;
  }
  ChildEnd RunScript(const std::string& script, std::vector<std::string> extra = {}) {
    WriteAll(dir_ / "run.script", script);
    std::vector<std::string> args = {"--headless", "--script", "run.script", "--data-dir", "data"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunMilim(args, Options());
  }
  TempFolder dir_{"faults_program"};
};

TEST_F(ProgramFaults, WithoutADisplayTheWindowProgramSaysSoOnceAndEndsWithOne) {
  ChildOptions o = Options();
  o.env["DISPLAY"] = std::nullopt;
  o.env["WAYLAND_DISPLAY"] = std::nullopt;
  o.env["SDL_VIDEODRIVER"] = "x11";
  o.bound = std::chrono::seconds(60);
  const ChildEnd end = RunMilim({"--data-dir", "data"}, o);
  EXPECT_TRUE(end.Exited(1)) << end.Describe();
  ASSERT_FALSE(end.err.empty());
  EXPECT_EQ(end.err.find('\n'), end.err.size() - 1) << "more than one line: " << end.err;
}

// Keys only: no mouse driver answers, and every exercise still plays and gives way to Esc.
TEST_F(ProgramFaults, WithoutAMouseEveryExercisePlaysOnKeys) {
  std::string script = "key Space\nkey Space\n";
  for (char exercise : {'1', '2', '3', '4', '5'})
    script += std::string("key ") + exercise +
              " 2\nkey Down Right Enter Left Enter Up Enter PgDn Enter\n"
              "key Esc Esc Esc Esc\n";
  script += "key Esc Esc Esc Esc Esc Esc\n";
  const ChildEnd end = RunScript(script, {"--seed", "11"});
  EXPECT_TRUE(end.Exited(0)) << end.Describe();
}

// SIGTERM and SIGINT during a headless run: the program ends in order with code 0. The run is
// at its title, with the melody playing, for far longer than the test waits; its first shot
// tells that it is up.
TEST_F(ProgramFaults, TerminationSignalsEndAHeadlessRunInOrder) {
  std::string script = "shot ready.png\n";
  for (int i = 0; i < 200000; ++i) script += "wait 50\n";
  WriteAll(dir_ / "long.script", script);
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    std::filesystem::remove(dir_ / "ready.png");
    ChildOptions o = Options();
    Child child({"--headless", "--script", "long.script", "--data-dir", "data"}, o);
    bool up = false;
    while (!up && !child.Poll() && !child.OverBound()) {
      up = std::filesystem::exists(dir_ / "ready.png");
      if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(up) << "the run never got to its title: " << child.Wait().Describe();
    child.Signal(sig);
    const ChildEnd& end = child.Wait();
    EXPECT_TRUE(end.Exited(0)) << end.Describe();
  }
}

}  // namespace
}  // namespace milim::testing
