/*
 * Answers each of the program's looks for input with at most one queued step, or else by asking
 * the pupil. Looks and Delays share the clock and the counters that tell a blocked program from an
 * animating one. The step builders only return closures, so the platform is touched when a step
 * runs, not when it is queued.
 */
#include "support/test_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "support/screen.h"

namespace milim::testing {

namespace {

// With no step left, the program is taken to wait for ever after this many looks in a row with
// no input: with nothing between them (a busy wait), or with Delays between them (an animation
// that runs until a key comes).
constexpr int IDLE_LOOKS_LIMIT = 1000;
constexpr int EMPTY_LOOKS_LIMIT = 10000;

}  // namespace

void TestBackend::Key(std::uint8_t ascii, std::uint8_t scan) {
  KeyAt(0, ascii, scan);
}

void TestBackend::KeyAt(std::uint64_t at_ms, std::uint8_t ascii, std::uint8_t scan) {
  // Qualified because the member Key hides the free function of that name.
  Add(testing::Key(ascii, scan), at_ms);
}

void TestBackend::OnInputPoll(bool idle) {
  ++polls;
  idle_looks_ = idle ? idle_looks_ + 1 : 0;
  const bool blocked = idle_looks_ >= 2;
  // Only the front is tested, so steps run in the order added: one due at 10 ms behind one due at
  // 50 ms waits for it.
  if (!steps_.empty() && (steps_.front().at_ms * 1'000'000u <= now_ns_ || blocked)) {
    // An overdue step must not turn the clock back: with at_ms 0 at 500 ms it stays at 500.
    now_ns_ = std::max<std::uint64_t>(now_ns_, steps_.front().at_ms * 1'000'000u);
    // Taken off the queue before it runs, so that a step may itself add steps or end the program.
    Step step = std::move(steps_.front().step);
    steps_.pop_front();
    idle_looks_ = empty_looks_ = 0;
    step();
    return;
  }
  if (pupil && pupil()) {
    idle_looks_ = empty_looks_ = 0;
    return;
  }
  if (steps_.empty() && (idle_looks_ > IDLE_LOOKS_LIMIT || ++empty_looks_ > EMPTY_LOOKS_LIMIT))
    platform::Halt(platform::EXIT_SCRIPT_DONE);
}

void TestBackend::OnDelay(std::uint32_t ms) {
  delays.push_back(ms);
  idle_looks_ = 0;
  if (on_delay) on_delay(ms);
  now_ns_ += std::uint64_t{ms} * 1'000'000u;
}

TestBackend& InstallTestBackend() {
  auto backend = std::make_unique<TestBackend>();
  TestBackend& ref = *backend;
  platform::InstallBackend(std::move(backend));
  return ref;
}

TestBackend::Step Key(std::uint8_t ascii, std::uint8_t scan) {
  return [=] { platform::BiosPushKey(ascii, scan); };
}

TestBackend::Step Key(platform::keys::KeyCode key) {
  return Key(key.ascii, key.scan);
}

TestBackend::Step Motion(int dx, int dy) {
  return [=] { platform::MouseMotion(dx, dy); };
}

TestBackend::Step Button(int button, bool down) {
  return [=] { platform::MouseButton(button, down); };
}

TestBackend::Step Point(int x, int y) {
  return [=] { platform::MousePosition(x, y); };
}

TestBackend::Step Tap(int x, int y) {
  return [=] {
    platform::MousePosition(x, y);
    platform::MouseButton(0, true);
    platform::MouseButton(0, false);
  };
}

TestBackend::Step TapOn(std::string_view text, bool last) {
  // Holds a view, not a copy: the characters of `text` must outlive the step.
  return [text, last] {
    const auto places = FindAllText(text);
    // A failure returns from this step only, without a tap; the program runs on.
    ASSERT_FALSE(places.empty()) << "not on the screen";
    const auto [x, y] = TextMiddle(text, last ? places.back() : places.front());
    Tap(x, y)();
  };
}

}  // namespace milim::testing
