// A backend for the shell's tests: each time the program looks for input and finds none, the
// next queued action runs (it may push keys, move the mouse, or look at the screen). With the
// queue empty the program is still waiting: the backend ends it with code 3.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"

namespace milim::testing {

inline constexpr int STILL_WAITING = platform::EXIT_SCRIPT_DONE;

class ScriptedBackend : public platform::Backend {
 public:
  using Action = std::function<void()>;

  void OnInputPoll(bool) override {
    if (actions_.empty()) platform::Halt(STILL_WAITING);
    Action next = std::move(actions_.front());
    actions_.pop_front();
    next();
  }
  void OnDelay(std::uint32_t ms) override { now_ns_ += std::uint64_t{ms} * 1'000'000u; }
  std::uint64_t NowNs() const override { return now_ns_; }
  bool AudioDevicePresent() const override { return false; }

  void Add(Action a) { actions_.push_back(std::move(a)); }
  std::size_t Pending() const { return actions_.size(); }

 private:
  std::deque<Action> actions_;
  std::uint64_t now_ns_ = 0;
};

// Installs a fresh scripted backend and returns it (owned by the platform).
inline ScriptedBackend& InstallScriptedBackend() {
  auto backend = std::make_unique<ScriptedBackend>();
  ScriptedBackend& ref = *backend;
  platform::InstallBackend(std::move(backend));
  return ref;
}

// Key actions: a plain character, or an extended key (0 and its scan code).
inline ScriptedBackend::Action Key(std::uint8_t ascii, std::uint8_t scan = 0) {
  return [=] { platform::BiosPushKey(ascii, scan); };
}
inline ScriptedBackend::Action Up() {
  return Key(0, platform::keys::UP.scan);
}
inline ScriptedBackend::Action Down() {
  return Key(0, platform::keys::DOWN.scan);
}
inline ScriptedBackend::Action Enter() {
  return Key(platform::keys::ENTER.ascii, platform::keys::ENTER.scan);
}
inline ScriptedBackend::Action Esc() {
  return Key(platform::keys::ESC.ascii, platform::keys::ESC.scan);
}
inline ScriptedBackend::Action Motion(int dy) {
  return [=] { platform::MouseMotion(0, dy); };
}
inline ScriptedBackend::Action Button(int button, bool down) {
  return [=] { platform::MouseButton(button, down); };
}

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
