// The backend of the in-process tests: a virtual clock that only Delay moves, and the program's
// looks for input answered by a queue of steps (a step may push keys, move the mouse, or look at
// the screen). A program that keeps waiting for input when no step is left ends as a headless
// run whose script ran out: Halt(EXIT_SCRIPT_DONE).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"

namespace milim::testing {

class TestBackend : public platform::Backend {
 public:
  using Step = std::function<void()>;

  // A step runs at the first look for input once program time has reached `at_ms`, or as soon as
  // the program is blocked on input (two looks in a row with no Delay and no input between
  // them): the clock then jumps to `at_ms`.
  void Add(Step step, std::uint64_t at_ms = 0) { steps_.push_back({at_ms, std::move(step)}); }
  void Add(std::vector<Step> steps) {
    for (Step& s : steps) Add(std::move(s));
  }
  // A key typed at the next look (an extended key as 0 and its scan code).
  void Key(std::uint8_t ascii, std::uint8_t scan = 0);
  // A key typed once program time has reached `at_ms`, or when the program waits for it.
  void KeyAt(std::uint64_t at_ms, std::uint8_t ascii, std::uint8_t scan = 0);
  std::size_t Pending() const { return steps_.size(); }

  // Asked at each look that no step answers; returns whether it gave input (a pupil that plays
  // by the screen).
  std::function<bool()> pupil;
  // Called at each Delay, before the clock moves on (to look at the screen meanwhile).
  std::function<void(std::uint32_t ms)> on_delay;
  std::vector<std::uint32_t> delays;  // every Delay's length, in order
  int polls = 0;                      // looks for input that found no key waiting

  std::uint64_t NowMs() const { return now_ns_ / 1'000'000u; }

  void OnInputPoll(bool idle) override;
  void OnDelay(std::uint32_t ms) override;
  std::uint64_t NowNs() const override { return now_ns_; }
  bool AudioDevicePresent() const override { return false; }

 private:
  struct Timed {
    std::uint64_t at_ms;
    Step step;
  };
  std::deque<Timed> steps_;
  std::uint64_t now_ns_ = 0;
  int idle_looks_ = 0;   // looks in a row with no Delay and no input between them
  int empty_looks_ = 0;  // looks since input was last given
};

// Installs a fresh test backend and returns it (owned by the platform).
TestBackend& InstallTestBackend();

// Steps.
TestBackend::Step Key(std::uint8_t ascii, std::uint8_t scan = 0);
TestBackend::Step Key(platform::keys::KeyCode key);
TestBackend::Step Motion(int dx, int dy);
TestBackend::Step Button(int button, bool down);
// The pointer at pixel (x, y) of the screen, as an absolute pointer puts it.
TestBackend::Step Point(int x, int y);
// A tap there: the pointer put, the left button pressed and released at once (the driver holds
// the release until the program has looked once more).
TestBackend::Step Tap(int x, int y);
// A tap in the middle of `text` where the screen shows it when the step runs (the first place
// FindAllText gives, or the last); the test fails there when it is nowhere.
TestBackend::Step TapOn(std::string_view text, bool last = false);

// Runs `f` and returns the code it ended with through Halt, or -1 when it returned.
template <typename F>
int EndCode(F&& f) {
  try {
    f();
  } catch (const platform::ProgramEnd& end) {
    return end.code;
  }
  return -1;
}

}  // namespace milim::testing
