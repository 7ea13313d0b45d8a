// A headless backend for the exercise, prize and intermission tests: a virtual clock that only
// Delay advances, keys that arrive at chosen program times, and a hook that sees the screen at
// every Delay.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "graphics/graph256.h"
#include "platform/backend.h"
#include "platform/cp862.h"
#include "platform/platform.h"
#include "shell/tvartyp.h"
#include "sound/ukol.h"

namespace milim::testing_support {

// Thrown when the program waits for a key and none is left to give: the test fails instead of
// hanging.
struct OutOfInput : std::runtime_error {
  OutOfInput() : std::runtime_error("the program waits for a key and none is scripted") {}
};

class VirtualBackend : public platform::Backend {
 public:
  struct ScheduledKey {
    std::uint64_t at_ms;
    std::uint8_t ascii, scan;
  };

  void OnInputPoll(bool idle) override {
    // A look that follows another with nothing in between means the program is blocked on
    // input (a look after a Delay is only the check of an animation loop).
    idle_polls_ = idle ? idle_polls_ + 1 : 0;
    const bool blocked = idle_polls_ >= 2;
    // Keys due by now are typed; when the program is blocked, the clock jumps to the next key.
    if (!keys_.empty() && (keys_.front().at_ms * 1'000'000ull <= now_ns_ || blocked)) {
      now_ns_ = std::max<std::uint64_t>(now_ns_, keys_.front().at_ms * 1'000'000ull);
      platform::BiosPushKey(keys_.front().ascii, keys_.front().scan);
      keys_.pop_front();
      return;
    }
    if (pupil && pupil()) return;
    if (idle_polls_ > 1000) throw OutOfInput();
  }
  void OnDelay(std::uint32_t ms) override {
    now_ns_ += std::uint64_t{ms} * 1'000'000ull;
    idle_polls_ = 0;
    ++delays_;
    if (on_delay) on_delay(ms);
  }
  std::uint64_t NowNs() const override { return now_ns_; }
  bool AudioDevicePresent() const override { return false; }

  // A key typed once program time has reached `at_ms` (or when the program waits for it).
  void KeyAt(std::uint64_t at_ms, std::uint8_t ascii, std::uint8_t scan = 0) {
    keys_.push_back({at_ms, ascii, scan});
  }
  // A key typed whenever the program next waits for one.
  void Key(std::uint8_t ascii, std::uint8_t scan = 0) { KeyAt(0, ascii, scan); }
  bool KeysLeft() const { return !keys_.empty(); }
  std::uint64_t NowMs() const { return now_ns_ / 1'000'000ull; }
  int Delays() const { return delays_; }

  std::function<void(std::uint32_t ms)> on_delay;
  // Asked for a key whenever the program looks for one and no scripted key is due; returns
  // whether it typed one (with BiosPushKey).
  std::function<bool()> pupil;

 private:
  std::uint64_t now_ns_ = 0;
  int idle_polls_ = 0;
  int delays_ = 0;
  std::deque<ScheduledKey> keys_;
};

// Puts the machine, the drawing state and the program state back to their start values in the
// graphics mode, and installs a fresh virtual backend.
inline VirtualBackend& FreshMachine() {
  platform::ResetMachine();
  ResetGraph256();
  ResetTvartyp();
  KOLVAR = {};
  auto backend = std::make_unique<VirtualBackend>();
  VirtualBackend& b = *backend;
  platform::InstallBackend(std::move(backend));
  platform::BiosSetVideoMode(platform::MODE_GRAPHICS_13H);
  // The text settings the start-up makes once for the whole run.
  SETTEXTSTYLE(HEBREW_FONT, HORIZ_DIR, 1);
  SETTEXTJUSTIFY(RIGHTTEXT, TOPTEXT);
  SETBKCOLOR(1);
  return b;
}

// UTF-8 Hebrew to code page 862, character for character, for readable fixtures.
inline STRINGWORD Heb(std::string_view utf8) {
  return STRINGWORD(Utf8ToCp862(utf8).value());
}

// Seeds the random generator so that its next Random(n) gives `value`.
inline void SeedNextRandom(std::uint16_t n, std::uint16_t value) {
  for (std::int32_t seed = 1;; ++seed) {
    platform::RandSeed = seed;
    if (platform::Random(n) == value) {
      platform::RandSeed = seed;
      return;
    }
  }
}

}  // namespace milim::testing_support
