// Window runs under Xvfb: the window closed at the title with the melody playing, during an
// exercise and during a prize ends with code 0; a window run sent SIGTERM or SIGHUP ends in
// order with 128 + the signal. The window is closed as a window manager closes it. The test
// runs itself again inside a fresh X server; it is skipped when Xvfb or xdotool is missing.
// A run whose X server goes away ends with code 1, as a run without a display does.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <string>

#include "faults/fault_support.h"
#include "support/shell_commands.h"
#include "support/virtual_display.h"

namespace milim::testing {
namespace {

struct WindowCase {
  const char* name;
  const char* keys;  // xdotool key names typed before the end, with a short pause after each
  bool prize_data;   // every answer alike, so that Enter on an item plays a prize
  int signal;        // sent instead of closing the window (0: closed)
};

const WindowCase kCases[] = {
    {"closed at the title, melody playing", "", false, 0},
    {"closed during an exercise", "space space 1 1 Down Right", false, 0},
    {"closed during a prize", "space space 1 1 Return", true, 0},
    {"SIGTERM during an exercise", "space space 1 1 Down", false, SIGTERM},
    {"SIGHUP during a prize", "space space 1 1 Return", true, SIGHUP},
};

// Shown in test names and messages by its description.
void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowFaults : public ::testing::TestWithParam<WindowCase> {};

// A window run of `milim` in `dir` (with the game's data in dir/data), on the display `display`
// (empty: the one in the environment).
ChildOptions WindowRun(const ScratchDir& dir, const std::string& display = "") {
  ChildOptions o;
  o.dir = dir.path();
  if (!display.empty()) o.env["DISPLAY"] = display;
  o.env["SDL_AUDIODRIVER"] = "dummy";
  o.env["ASAN_OPTIONS"] = AsanOptionsWithoutLeakChecks();
  o.bound = std::chrono::seconds(90);
  return o;
}

// The child's window once it shows, focused; empty when the child ends or meets its bound
// first. `on` prefixes the X tools' command lines (a DISPLAY to use).
std::string ShownWindow(Child& child, const std::string& on = "") {
  std::string wid;
  while (wid.empty() && !child.Poll() && !child.OverBound()) {
    wid = CommandOutput(on + "xdotool search --onlyvisible --pid " +
                        std::to_string(child.pid()) + " 2>/dev/null | head -n1");
    if (wid.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!wid.empty())
    std::system((on + "xdotool windowfocus --sync " + wid + " >/dev/null 2>&1").c_str());
  return wid;
}

TEST_P(WindowFaults, EndsInOrder) {
#ifndef MILIM_WINDOW_CLOSE
  GTEST_SKIP() << "built without the X11 library for closing windows";
#else
  if (std::getenv("MILIM_FAULTS_IN_XVFB") == nullptr) {
    for (const char* tool : {"Xvfb", "xdotool"})
      if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string cmd =
        "MILIM_FAULTS_IN_XVFB=1 " +
        testing::InXvfb("1024x768x24", "'" + self + "' --gtest_filter='*" + filter + "'");
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run under Xvfb failed";
    return;
  }

  const WindowCase& c = GetParam();
  ScratchDir dir("faults_window");
  CopyData(dir / "data");
  if (c.prize_data) WriteAll(dir / "data" / "TowW3.Txt", AllAnswersAlike(2));
  Child child({"--data-dir", "data"}, WindowRun(dir));
  const std::string wid = ShownWindow(child);
  ASSERT_FALSE(wid.empty()) << "no window appeared: " << child.Wait().Describe();
  if (*c.keys != '\0')
    std::system(("xdotool key --delay 150 " + std::string(c.keys) + " >/dev/null 2>&1").c_str());
  if (c.signal != 0) {
    child.Signal(c.signal);
  } else {
    std::system((std::string(MILIM_WINDOW_CLOSE) + " " + wid).c_str());
  }
  const ChildEnd& end = child.Wait();
  EXPECT_TRUE(end.Exited(c.signal == 0 ? 0 : 128 + c.signal)) << c.name << ": " << end.Describe();
#endif
}

// The X server ends during an exercise: the program says so once, ends in order with code 1,
// well within the bound (it used to run on at full speed, deaf to SIGTERM).
TEST(LostDisplay, TheRunEndsWithCode1) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  VirtualDisplay display("1024x768x24");
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  const std::string on = "DISPLAY=" + display.Name() + " ";
  ScratchDir dir("faults_lost_display");
  CopyData(dir / "data");
  Child child({"--data-dir", "data"}, WindowRun(dir, display.Name()));
  const std::string wid = ShownWindow(child, on);
  ASSERT_FALSE(wid.empty()) << "no window appeared: " << child.Wait().Describe();
  std::system((on + "xdotool key --delay 150 space space 1 1 Down >/dev/null 2>&1").c_str());
  display.End();
  const ChildEnd& end = child.Wait();
  EXPECT_TRUE(end.Exited(1)) << end.Describe();
  EXPECT_EQ(end.err, "milim: the connection to the display was lost; ending\n");
}

// Named by the description's words run together ("closed during a prize":
// ClosedDuringAPrize).
INSTANTIATE_TEST_SUITE_P(Cases, WindowFaults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                           std::string name;
                           bool word_start = true;
                           for (const char* p = info.param.name; *p != '\0'; ++p) {
                             const auto c = static_cast<unsigned char>(*p);
                             if (std::isalnum(c) == 0) {
                               word_start = true;
                               continue;
                             }
                             name += static_cast<char>(word_start ? std::toupper(c) : c);
                             word_start = false;
                           }
                           return name;
                         });

}  // namespace
}  // namespace milim::testing
