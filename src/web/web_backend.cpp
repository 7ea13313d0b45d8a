// The browser backend. The page (web/milim-page.js) keeps a `web` object on the module that
// this file calls; the page calls back through the exported functions below, always while the
// program is waiting (the browser runs one thing at a time on the page's thread).
#include "web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_engine.h"
#include "platform/audio_feed.h"
#include "platform/backend.h"
#include "platform/contrast.h"
#include "platform/frame_scaler.h"
#include "platform/input_events.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/points_view.h"
#include "platform/trace.h"

// ---- the page's side

EM_JS(void, milim_page_wait, (double timeout_ms), {
  Asyncify.handleSleep(function(wakeUp) { Module["web"].wait(wakeUp, timeout_ms); });
});
// Rows [y0, y1) of the RGBA picture at `rgba` changed.
EM_JS(void, milim_page_present, (const std::uint8_t* rgba, int y0, int y1), {
  Module["web"].present(HEAPU8.subarray(rgba + y0 * 1280, rgba + y1 * 1280), y0, y1);
});
EM_JS(int, milim_page_audio_open, (), { return Module["web"].audioOpen() ? 1 : 0; });
EM_JS(void, milim_page_audio_close, (), { Module["web"].audioClose(); });
EM_JS(void, milim_page_audio_wake, (), { Module["web"].audioWake(); });
EM_JS(void, milim_page_menu, (int lines), { Module["web"].menu(lines); });
EM_JS(void, milim_page_set_integer_scaling, (int on), {
  Module["web"].setIntegerScaling(on != 0);
});
EM_JS(int, milim_page_time_of_day, (), {
  const d = new Date();
  return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 100;
});
EM_JS(void, milim_page_ended, (int code), { Module["web"].ended(code); });
EM_JS(int, milim_page_keep_record, (const char* text, int length), {
  return Module["web"].keepRecord(UTF8ToString(text, length)) ? 1 : 0;
});
// A test's look at the screen: whether it wants one now, and that the picture it wants is shown.
EM_JS(int, milim_page_look_wanted, (), { return Module["web"].lookWanted() ? 1 : 0; });
EM_JS(void, milim_page_looked, (), { Module["web"].looked(); });

namespace milim::platform {

namespace {

// An idle look waits for the page's next input, but at most this long (as in the window)...
constexpr double IDLE_WAIT_MS = 100;
// ... or this long while the timer tick is at rest (no sound, the tick at its standard rate
// doing nothing that may be heard): then the tick's passes, too, come only this far apart, so
// that a page waiting at a menu wakes once a second, not 28 times. The program never sees the
// difference: a pass runs every tick due before the program goes on.
constexpr double REST_WAIT_MS = 1000;
constexpr std::uint64_t REST_INTERVAL_NS = 1'000'000'000;
constexpr std::uint64_t FRAME_INTERVAL_NS = 16'666'667;
constexpr int ROW_BYTES = SCREEN_WIDTH * 4;

// The page's audio output as the feed's device: Open resumes the page's audio context and
// starts its pump, which asks for each block in turn (milim_web_audio_render); Close stops the
// pump, drops the blocks queued ahead and suspends the context, whose output then runs no more.
class PageAudioDevice final : public AudioDevice {
 public:
  bool Open(AudioFeed& feed) override {
    feed_ = &feed;
    if (milim_page_audio_open() == 0) {
      error_ = "the browser gave the page no audio output";
      return false;
    }
    open_ = true;
    return true;
  }
  void Close() override {
    if (open_) milim_page_audio_close();
    open_ = false;
  }
  std::string Error() const override { return error_; }

  // The next n samples for the pump; null while the stream is closed. The same samples as
  // floats (-1..1, as the page's audio buffers take them) are then at Floats().
  const std::int16_t* Render(int n) {
    if (!open_ || feed_ == nullptr) return nullptr;
    const auto size = static_cast<std::size_t>(n);
    if (block_.size() < size) {
      block_.resize(size);
      floats_.resize(size);
    }
    feed_->Fill(block_.data(), n);
    for (std::size_t i = 0; i < size; ++i) floats_[i] = block_[i] / 32768.0f;
    return block_.data();
  }
  const float* Floats() const { return floats_.data(); }

 private:
  AudioFeed* feed_ = nullptr;
  bool open_ = false;
  std::string error_;
  std::vector<std::int16_t> block_;
  std::vector<float> floats_;
};

class WebBackend final : public Backend {
 public:
  explicit WebBackend(const WebOptions& options)
      : options_(options),
        start_ms_(emscripten_get_now()),
        feed_([this] { return NowNs(); }, trace_, [] { milim_page_audio_wake(); }) {
    picture_.SetLayout(SCREEN_WIDTH, SCREEN_HEIGHT, CanvasPixel);
    feed_.SetRestInterval(REST_INTERVAL_NS);
  }
  ~WebBackend() override;

  void OnInstalled() override {
    SetStartTimeOfDay(static_cast<std::uint32_t>(milim_page_time_of_day()));
    SetMouseDriverPresent(true);
    milim_page_set_integer_scaling(options_.integer_scaling ? 1 : 0);
    feed_.Start(&device_);
    Present(true);
  }

  void OnInputPoll(bool idle) override {
    // A test sees the screen at a look that finds no key, as the headless backend's shots do.
    if (milim_page_look_wanted() != 0) {
      Present(true);
      milim_page_looked();
    }
    Present(false);
    if (!idle) return;
    double timeout = feed_.AtRest() ? REST_WAIT_MS : IDLE_WAIT_MS;
    if (present_pending_) {
      const std::uint64_t due = last_present_ns_ + FRAME_INTERVAL_NS;
      const std::uint64_t now = NowNs();
      timeout = now >= due ? 0 : static_cast<double>(due - now) / 1e6;
    }
    milim_page_wait(timeout);
    CatchUpTicks();
    if (present_pending_) Present(false);
  }

  void OnDelay(std::uint32_t ms) override {
    const std::uint64_t until = NowNs() + std::uint64_t{ms} * 1000000u;
    Present(false);
    for (;;) {
      const std::uint64_t now = NowNs();
      if (now >= until) break;
      std::uint64_t wake = until;
      if (present_pending_) {
        const std::uint64_t due = last_present_ns_ + FRAME_INTERVAL_NS;
        if (now >= due) {
          Present(false);
          continue;
        }
        wake = std::min(wake, due);
      }
      // Input that arrives meanwhile goes into the key buffer at once; the Delay sleeps on.
      emscripten_sleep(static_cast<unsigned>((wake - now + 999999u) / 1000000u));
    }
    CatchUpTicks();
  }

  // The page shows the menu's digits as touch buttons (a page has no trace).
  void OnMenu(int lines) override { milim_page_menu(lines); }

  std::uint64_t NowNs() const override {
    return static_cast<std::uint64_t>(std::llround((emscripten_get_now() - start_ms_) * 1e6));
  }

  bool AudioDevicePresent() const override { return feed_.HaveDevice(); }

  PageAudioDevice& device() { return device_; }
  AudioFeed& feed() { return feed_; }
  PointerMotion& motion() { return motion_; }

 private:
  // While the tick rests, its passes lag up to the rest interval: the program goes on from a
  // wait only after every tick due has run.
  void CatchUpTicks() {
    if (feed_.AtRest()) feed_.Service();
  }

  // Shows a changed frame at most once a display frame (`force`: now); a change held back is
  // remembered, so that the waits wake for it when it is due. Only the changed rows are
  // converted and handed to the canvas.
  void Present(bool force) {
    const std::uint64_t now = NowNs();
    if (!force && presented_once_ && now - last_present_ns_ < FRAME_INTERVAL_NS) {
      if (!present_pending_) present_pending_ = picture_.Changed(FrameBuffer(), ShownColours());
      return;
    }
    present_pending_ = false;
    int y0 = 0, y1 = 0;
    if (!picture_.RowsToConvert(FrameBuffer(), ShownColours(), y0, y1)) return;
    picture_.Convert(FrameBuffer(), y0, y1, rgba_.data(), ROW_BYTES);
    milim_page_present(rgba_.data(), y0, y1);
    last_present_ns_ = now;
    presented_once_ = true;
  }

  WebOptions options_;
  double start_ms_;
  Trace trace_;  // off: a page has no trace file
  // The device outlives the feed, which closes its stream when it stops.
  PageAudioDevice device_;
  AudioFeed feed_;
  FrameScaler picture_;
  std::vector<std::uint8_t> rgba_ = std::vector<std::uint8_t>(FRAME_BYTES * 4);
  PointerMotion motion_;
  std::uint64_t last_present_ns_ = 0;
  bool presented_once_ = false;
  bool present_pending_ = false;
};

WebBackend* g_web = nullptr;

WebBackend::~WebBackend() {
  g_web = nullptr;
}

}  // namespace

void InstallWebBackend(const WebOptions& options) {
  auto backend = std::make_unique<WebBackend>(options);
  g_web = backend.get();
  InstallBackend(std::move(backend));
}

void WebProgramEnded(int code) {
  milim_page_ended(code);
}

bool KeepRecordInPage(std::string_view line) {
  return milim_page_keep_record(line.data(), static_cast<int>(line.size())) != 0;
}

}  // namespace milim::platform

// ---- what the page calls

using milim::platform::g_web;

extern "C" {

// A key by its name (Enter, Esc, Up, PgDn, F1, ...: the names of the scripts), CtrlBreak, or
// typed text (UTF-8: ASCII or a Hebrew letter). False when it gave no key.
EMSCRIPTEN_KEEPALIVE int milim_web_key(const char* name) {
  namespace platform = milim::platform;
  const std::string_view key(name);
  if (key == "CtrlBreak") {
    platform::RaiseCtrlBreak();
    return 1;
  }
  return platform::PushNamedKey(key) || platform::TypeText(key) > 0 ? 1 : 0;
}

// Pointer motion in page pixels, with the picture's size in the same pixels.
EMSCRIPTEN_KEEPALIVE void milim_web_mouse_motion(double dx, double dy, double w, double h) {
  if (g_web != nullptr) g_web->motion().Move(dx, dy, w, h);
}

// The pointer at (x, y) of the picture, w x h large, in page pixels from its top-left corner
// (the classroom mode's absolute pointer).
EMSCRIPTEN_KEEPALIVE void milim_web_mouse_position(double x, double y, double w, double h) {
  milim::platform::PointAt(x, y, w, h);
}

// Button 0 left, 1 right, 2 middle.
EMSCRIPTEN_KEEPALIVE void milim_web_mouse_button(int button, int down) {
  if (button >= 0 && button <= 2) milim::platform::MouseButton(button, down != 0);
}

// The next n samples of the audio engine (16-bit mono at 44100 Hz) for the page's output;
// null while the stream is closed.
EMSCRIPTEN_KEEPALIVE const std::int16_t* milim_web_audio_render(int n) {
  if (g_web == nullptr || n <= 0) return nullptr;
  return g_web->device().Render(n);
}

// The samples of the last milim_web_audio_render as floats.
EMSCRIPTEN_KEEPALIVE const float* milim_web_audio_floats() {
  return g_web == nullptr ? nullptr : g_web->device().Floats();
}

// One pass of the audio feed's tick (the page calls it when the feed's wake asks and when the
// time this returns has passed): milliseconds until the next pass, or -1 while the output plays.
EMSCRIPTEN_KEEPALIVE double milim_web_audio_service() {
  if (g_web == nullptr) return -1;
  const std::optional<std::uint64_t> next = g_web->feed().Service();
  return next ? static_cast<double>(*next) / 1e6 : -1;
}

// The high-contrast view on and off, as the window's F10; the next look for input shows it.
EMSCRIPTEN_KEEPALIVE int milim_web_toggle_contrast() {
  namespace platform = milim::platform;
  platform::SetHighContrast(!platform::HighContrast());
  return platform::HighContrast() ? 1 : 0;
}

// The full-pointing view on and off, as the window's F9: from the next screen loaded.
EMSCRIPTEN_KEEPALIVE int milim_web_toggle_points() {
  namespace platform = milim::platform;
  platform::SetFullPoints(!platform::FullPoints());
  return platform::FullPoints() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int milim_web_toggle_mute() {
  namespace audio = milim::platform::audio;
  audio::SetUserMute(!audio::UserMuted());
  return audio::UserMuted() ? 1 : 0;
}

}  // extern "C"
