// The machine's own backend, in place before any other: a virtual clock that the program's
// Delays and timer-port reads move on, with the audio engine rendering (and so running the timer
// tick) up to it, no devices and no input: a look for input that finds no key ends the program
// with EXIT_SCRIPT_DONE. The headless backend (src/headless) builds on it.
#pragma once

#include <cstdint>

#include "platform/backend.h"
#include "platform/platform.h"

namespace milim::platform {

class VirtualClockBackend : public Backend {
 public:
  explicit VirtualClockBackend(std::uint32_t start_time_of_day = DEFAULT_START_TIME_OF_DAY,
                               bool mouse_driver = false)
      : start_time_of_day_(start_time_of_day), mouse_driver_(mouse_driver) {}

  void OnInstalled() override;
  void OnInputPoll(bool idle) override;
  void OnDelay(std::uint32_t ms) override;
  // A port access never stops the run: the program may be polling the timer for time to pass.
  void OnPortAccess(std::uint32_t ns) override { Advance(now_ + ns, false); }
  std::uint64_t NowNs() const override;
  bool AudioDevicePresent() const override { return false; }

 protected:
  // Advance renders at most this many samples at a time.
  static constexpr int RENDER_CHUNK = 4096;

  // Renders the sound up to `to`. When `may_stop`, a signal, or a stop that Rendered asks for,
  // cuts it short, so that the rest of a long wait is never rendered: the caller then acts on
  // the stop (ActOnStop).
  void Advance(std::uint64_t to, bool may_stop);
  // After a wait: a signal ends the program.
  virtual void ActOnStop();
  // Where the next n rendered samples go (null: nowhere).
  virtual std::int16_t* RenderTarget(int n) {
    (void)n;
    return nullptr;
  }
  // The n samples just rendered at RenderTarget's place; false asks Advance to stop there.
  virtual bool Rendered(const std::int16_t* samples, int n) {
    (void)samples;
    (void)n;
    return true;
  }
  // The clock, outside the timer tick.
  std::uint64_t Now() const { return now_; }

 private:
  std::uint32_t start_time_of_day_;
  bool mouse_driver_;
  std::uint64_t now_ = 0;
};

}  // namespace milim::platform
