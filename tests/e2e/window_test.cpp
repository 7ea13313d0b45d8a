// One run in a real window: under Xvfb, `milim` is driven with real key presses and a grab of
// its window must show the same screen as the headless shot of the same keys. Skipped when
// Xvfb or the X tools are missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "e2e/e2e_support.h"
#include "support/menu_keys.h"
#include "support/shell_commands.h"

namespace milim::testing {
namespace {

// Bounded polling for the window system (the only waiting in the tests).
constexpr int POLL_TRIES = 300;
void PollPause() {
  ::usleep(50'000);
}

// Compares the centre of each screen pixel's block in the window grab with the headless shot,
// the 320x200 screen shown at 4:3 and letterboxed in the window.
int MismatchedPixels(const RgbImage& grab, const Shot& expected) {
  const double scale = std::min(grab.width / 320.0, grab.height / 240.0);
  const double w = 320 * scale, h = 240 * scale;
  const double ox = (grab.width - w) / 2, oy = (grab.height - h) / 2;
  int bad = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const int gx = static_cast<int>(ox + (x + 0.5) * w / 320);
      const int gy = static_cast<int>(oy + (y + 0.5) * h / 200);
      const auto got = grab.At(gx, gy);
      const auto want = expected.palette.at(expected.At(x, y));
      for (int c = 0; c < 3; ++c)
        if (std::abs(got[static_cast<std::size_t>(c)] - want[static_cast<std::size_t>(c)]) > 2) {
          ++bad;
          break;
        }
    }
  return bad;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The run inside the X server works in the test's own folder of the build tree, with the
    // title picture for its data.
    if (std::getenv("MILIM_IN_XVFB") != nullptr) {
      dir_ = FreshTestDir();
      PutTitlePicture(dir_);
    }
  }
  std::filesystem::path dir_;
};

TEST_F(WindowTest, MenuInAWindowMatchesTheHeadlessShot) {
  if (std::getenv("MILIM_IN_XVFB") == nullptr) {
    // Run this same test again inside a fresh X server.
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string cmd =
        "MILIM_IN_XVFB=1 " +
        InXvfb("1280x1024x24",
               Quote(self) + " --gtest_filter=WindowTest.MenuInAWindowMatchesTheHeadlessShot");
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run under Xvfb failed";
    return;
  }

  // The expected screens: the title, the instructions and the exercise menu.
  std::ofstream(dir_ / "menu.script")
      << "shot title.png\nkey Space\nshot instructions.png\nkey Space\nshot expected.png\nkey " +
             ExitMenuKey() + "\n";
  const RunResult headless = RunMilim(dir_, "--headless --script menu.script --data-dir .");
  ASSERT_EQ(headless.exit_code, 0) << headless.err;
  Shot title, instructions, expected;
  ASSERT_TRUE(ReadIndexedPng(dir_ / "title.png", title));
  ASSERT_TRUE(ReadIndexedPng(dir_ / "instructions.png", instructions));
  ASSERT_TRUE(ReadIndexedPng(dir_ / "expected.png", expected));

  // The same keys in a window. The window's system libraries (X11, D-Bus) keep memory to the
  // end; leaks are checked in the headless runs, not here.
  const std::string start = "cd " + Quote(dir_.string()) +
                            " && (ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                            "SDL_AUDIODRIVER=dummy " +
                            Quote(MilimBinary().string()) +
                            " --data-dir . >window.out 2>window.err; echo $? >window.rc.part && mv "
                            "window.rc.part window.rc) "
                            ">/dev/null 2>&1 & echo $!";
  const std::string shell_pid = CommandOutput(start);
  ASSERT_FALSE(shell_pid.empty());
  std::string wid;
  for (int i = 0; i < POLL_TRIES && wid.empty(); ++i) {
    wid = CommandOutput("xdotool search --onlyvisible --name milim 2>/dev/null | head -n1");
    if (wid.empty())
      wid = CommandOutput("xdotool search --onlyvisible --class milim 2>/dev/null | head -n1");
    if (wid.empty()) {
      ASSERT_FALSE(std::filesystem::exists(dir_ / "window.rc"))
          << "milim ended before its window showed: " << ReadAll(dir_ / "window.err");
      PollPause();
    }
  }
  ASSERT_FALSE(wid.empty()) << "no window appeared; milim's standard error: "
                            << ReadAll(dir_ / "window.err");
  std::system(("xdotool windowfocus " + wid + " >/dev/null 2>&1").c_str());

  // Grabs the window until it shows `screen` (or the tries run out); the number of pixels that
  // still differ.
  auto wait_for = [&](const Shot& screen) {
    int mismatched = -1;
    for (int i = 0; i < POLL_TRIES && mismatched != 0; ++i) {
      const auto grab_file = dir_ / "grab.png";
      std::filesystem::remove(grab_file);
      RgbImage grab;
      if (std::system(
              ("import -window " + wid + " " + Quote(grab_file.string()) + " >/dev/null 2>&1")
                  .c_str()) == 0 &&
          ReadRgbPng(grab_file, grab) && grab.width >= 320 && grab.height >= 200)
        mismatched = MismatchedPixels(grab, screen);
      if (mismatched != 0) PollPause();
    }
    return mismatched;
  };
  // Each key is typed once the window shows the screen that waits for it.
  ASSERT_EQ(wait_for(title), 0) << "the window does not show the title";
  std::system("xdotool key space");
  ASSERT_EQ(wait_for(instructions), 0) << "the window does not show the instructions";
  std::system("xdotool key space");
  EXPECT_EQ(wait_for(expected), 0) << "the window does not show the headless screen";

  // The exit line ends the windowed program with code 0.
  std::system(("xdotool key " + ExitMenuKey()).c_str());
  for (int i = 0; i < POLL_TRIES && !std::filesystem::exists(dir_ / "window.rc"); ++i) PollPause();
  ASSERT_TRUE(std::filesystem::exists(dir_ / "window.rc")) << "milim did not end";
  EXPECT_EQ(TrimEnd(ReadAll(dir_ / "window.rc")), "0") << ReadAll(dir_ / "window.err");
  std::filesystem::remove_all(dir_);
}

}  // namespace
}  // namespace milim::testing
