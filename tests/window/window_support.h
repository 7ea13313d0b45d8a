// Driving `milim` in a window under Xvfb: each test runs again inside its own X server with a
// window manager, starts the program as a child in a folder holding the game's data, and looks
// at its window with xdotool and import. Every wait is bounded; a child still running at the
// end is killed.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/menu_keys.h"
#include "support/shell_commands.h"

namespace milim::window_test {

inline constexpr int SCREEN_W = 1280, SCREEN_H = 1024;  // the X server's screen
inline constexpr const char* IN_XVFB = "MILIM_WINDOW_TEST_IN_XVFB";
// The bound of every wait for the window system: what a loaded two-core machine running the
// sanitizer build needs, many times over (a wait that succeeds ends as soon as it can).
inline constexpr int WAIT_MS = 60000;

inline bool Shell(const std::string& cmd) {
  return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0;
}

// Polls `done` every 50 ms until it holds or `ms` pass.
inline bool WaitUntil(const std::function<bool()>& done, int ms = WAIT_MS) {
  for (int waited = 0;; waited += 50) {
    if (done()) return true;
    if (waited >= ms) return false;
    ::usleep(50'000);
  }
}

// A program started in the background, killed when still running at the end.
class Child {
 public:
  Child(const std::filesystem::path& dir, const std::vector<std::string>& argv,
        const std::vector<std::string>& env, const std::filesystem::path& err_file) {
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      for (const auto& e : env) ::putenv(::strdup(e.c_str()));
      if (std::freopen(err_file.c_str(), "w", stderr) == nullptr) ::_exit(126);
      if (std::freopen("/dev/null", "w", stdout) == nullptr) ::_exit(126);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0 && !exit_code_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // The exit code once it ended (-1 for a signal), empty while it runs.
  std::optional<int> Poll() {
    if (pid_ <= 0) return -1;
    if (!exit_code_) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_)
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return exit_code_;
  }
  // Waits for the end within the bound.
  std::optional<int> Wait(int ms = WAIT_MS) {
    WaitUntil([this] { return Poll().has_value(); }, ms);
    return Poll();
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
};

struct Geometry {
  int width = 0, height = 0;
  bool operator==(const Geometry&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Geometry& g) {
  return os << g.width << "x" << g.height;
}

inline Geometry WindowGeometry(const std::string& wid) {
  Geometry g;
  std::istringstream lines(
      testing::CommandOutput("xdotool getwindowgeometry --shell " + wid + " 2>/dev/null"));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("WIDTH=", 0) == 0) g.width = std::atoi(line.c_str() + 6);
    if (line.rfind("HEIGHT=", 0) == 0) g.height = std::atoi(line.c_str() + 7);
  }
  return g;
}

// A grab of the window's contents; false when none could be taken.
inline bool Grab(const std::string& wid, const std::filesystem::path& file,
                 testing::RgbImage& img) {
  std::filesystem::remove(file);
  return Shell("import -window " + wid + " " + testing::Quote(file.string())) &&
         testing::ReadRgbPng(file, img);
}

// Where the 320x200 screen lies in a window of w x h: shown at 4:3, as large as fits (or by a
// whole multiple), centred.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};
inline Rect PictureRect(int w, int h, bool integer_scaling) {
  int pw, ph;
  if (integer_scaling) {
    const int k = std::max(1, std::min(w / 320, h / 240));
    pw = 320 * k;
    ph = 240 * k;
  } else if (static_cast<long>(w) * 240 > static_cast<long>(h) * 320) {
    ph = h;
    pw = h * 320 / 240;
  } else {
    pw = w;
    ph = w * 240 / 320;
  }
  return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

// A part of the 320x200 screen: columns [x0, x1), rows [y0, y1).
struct ScreenArea {
  int x0 = 0, y0 = 0, x1 = 320, y1 = 200;
};

// Screen pixels (of `area`) whose block in the grab (the centre of it) differs from the
// headless shot.
inline int MismatchedPixels(const testing::RgbImage& grab, const Rect& r, const testing::Shot& shot,
                            const ScreenArea& area = {}) {
  int bad = 0;
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x) {
      const int gx = r.x + static_cast<int>((x + 0.5) * r.w / 320);
      const int gy = r.y + static_cast<int>((y + 0.5) * r.h / 200);
      const auto got = grab.At(gx, gy);
      const auto want = shot.palette.at(shot.At(x, y));
      for (int c = 0; c < 3; ++c)
        if (std::abs(got[static_cast<std::size_t>(c)] - want[static_cast<std::size_t>(c)]) > 2) {
          ++bad;
          break;
        }
    }
  return bad;
}

// Grab pixels outside the picture that are not black.
inline int LitBorderPixels(const testing::RgbImage& grab, const Rect& r) {
  int lit = 0;
  for (int y = 0; y < grab.height; ++y)
    for (int x = 0; x < grab.width; ++x) {
      if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) continue;
      const auto p = grab.At(x, y);
      lit += p[0] != 0 || p[1] != 0 || p[2] != 0;
    }
  return lit;
}

class MilimWindow : public ::testing::Test {
 protected:
  // Outside Xvfb: runs this same test again inside a fresh X server (or skips), and the body
  // is left out (`if (outer_) return;`). Inside: a window manager and a folder of data.
  void SetUp() override {
    outer_ = std::getenv(IN_XVFB) == nullptr;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "." + info->name();
    if (outer_) {
      for (const char* tool : {"Xvfb", "xdotool", "import", "openbox", "wmctrl", "timeout"})
        if (!testing::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
      const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
      // The bound of the whole run: far above what a loaded machine takes, so that only a
      // run that hangs meets it.
      const std::string cmd =
          std::string(IN_XVFB) + "=1 timeout -k 5 900 " +
          testing::InXvfb(std::to_string(SCREEN_W) + "x" + std::to_string(SCREEN_H) + "x24",
                          testing::Quote(self) + " --gtest_filter=" + testing::Quote(name));
      const int status = std::system(cmd.c_str());
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "the run under Xvfb failed: " << cmd;
      return;
    }
    dir_ = testing::FreshTestDir();
    for (const auto& f :
         std::filesystem::directory_iterator(std::filesystem::path(MILIM_SOURCE_DIR) / "data"))
      std::filesystem::copy_file(f.path(), dir_ / f.path().filename());
    // Openbox maps no window that asks before its start-up is over; it runs the command
    // given with --startup once it is.
    const auto ready = dir_ / "wm.ready";
    wm_ = std::make_unique<Child>(
        dir_,
        std::vector<std::string>{testing::CommandOutput("command -v openbox"), "--sm-disable",
                                 "--startup", "touch " + testing::Quote(ready.string())},
        std::vector<std::string>{}, dir_ / "openbox.err");
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(ready); }))
        << "the window manager did not start: " << testing::ReadAll(dir_ / "openbox.err");
  }
  void TearDown() override {
    if (outer_) return;
    milim_.reset();
    wm_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Starts `milim OPTIONS` in the data folder and waits for its window; returns the window id.
  std::string Start(const std::vector<std::string>& options,
                    const std::vector<std::string>& env = {"SDL_AUDIODRIVER=dummy"}) {
    std::vector<std::string> argv = {testing::MilimBinary().string(), "--data-dir", "."};
    argv.insert(argv.end(), options.begin(), options.end());
    // The window's system libraries (X11, D-Bus) keep memory to the end; leaks are checked in
    // the headless runs.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> child_env = env;
    child_env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                        "detect_leaks=0");
    milim_ = std::make_unique<Child>(dir_, argv, child_env, dir_ / "milim.err");
    std::string wid;
    WaitUntil([&] {
      if (milim_->Poll()) return true;
      // This run's window, found by its process: the window of the case before, killed just
      // now, may not have left the server yet.
      wid = testing::CommandOutput("xdotool search --onlyvisible --pid " +
                                   std::to_string(milim_->pid()) + " 2>/dev/null | head -n1");
      return !wid.empty();
    });
    EXPECT_FALSE(milim_->Poll().has_value()) << "milim ended early: " << ErrText();
    EXPECT_FALSE(wid.empty()) << "no window appeared; milim said: " << ErrText();
    if (!wid.empty()) Shell("xdotool windowfocus " + wid);
    return wid;
  }

  std::string ErrText() const { return testing::ReadAll(dir_ / "milim.err"); }

  // The headless shot of the title screen, the first screen the window shows (with `options`).
  testing::Shot TitleShot(const std::string& options = "") {
    return HeadlessShots(
               "shot title.png\nkey Space\nkey Space\nkey " + milim::testing::ExitMenuKey() + "\n",
               {"title.png"}, options)
        .front();
  }

  // The shots a headless run of `script` (with `options`) takes, by name.
  std::vector<testing::Shot> HeadlessShots(const std::string& script,
                                           const std::vector<std::string>& names,
                                           const std::string& options = "") {
    std::ofstream(dir_ / "headless.script") << script;
    const testing::RunResult r = testing::RunMilim(
        dir_, "--headless --script headless.script --data-dir . --sound off " + options);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<testing::Shot> shots(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_TRUE(testing::ReadIndexedPng(dir_ / names[i], shots[i])) << names[i];
    return shots;
  }

  // Waits until a grab of the window shows `shot` within `rect` of a window of `size`; returns
  // the last mismatch count.
  int WaitForPicture(const std::string& wid, const testing::Shot& shot, bool integer_scaling,
                     testing::RgbImage* last = nullptr, const ScreenArea& area = {}) {
    int mismatched = -1;
    WaitUntil([&] {
      testing::RgbImage grab;
      if (!Grab(wid, dir_ / "grab.png", grab) || grab.width < 320 || grab.height < 200)
        return false;
      mismatched =
          MismatchedPixels(grab, PictureRect(grab.width, grab.height, integer_scaling), shot, area);
      if (last != nullptr) *last = grab;
      return mismatched == 0;
    });
    return mismatched;
  }

  bool outer_ = false;
  std::filesystem::path dir_;
  std::unique_ptr<Child> wm_, milim_;
};

}  // namespace milim::window_test
