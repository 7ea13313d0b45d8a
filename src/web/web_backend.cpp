// The browser backend. The page (web/milim-page.js) keeps a `web` object on the module that
// this file calls; the page calls back through the exported functions below, always while the
// program is waiting (the browser runs one thing at a time on the page's thread).
#include "web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/audio_engine.h"
#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/script.h"

// ---- the page's side

EM_JS(void, milim_page_wait, (double timeout_ms), {
  Asyncify.handleSleep(function(wakeUp) { Module["web"].wait(wakeUp, timeout_ms); });
});
EM_JS(void, milim_page_present, (const std::uint8_t* rgba, int bytes), {
  Module["web"].present(HEAPU8.subarray(rgba, rgba + bytes));
});
EM_JS(int, milim_page_audio_output, (), { return Module["web"].audioOutput() ? 1 : 0; });
EM_JS(void, milim_page_event, (const char* name, int number), {
  Module["web"].programEvent(UTF8ToString(name), number);
});
EM_JS(void, milim_page_set_integer_scaling, (int on), {
  Module["web"].setIntegerScaling(on != 0);
});
EM_JS(int, milim_page_time_of_day, (), {
  const d = new Date();
  return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 100;
});
EM_JS(void, milim_page_ended, (int code), { Module["web"].ended(code); });
// A test's look at the screen: whether it wants one now, and that the picture it wants is shown.
EM_JS(int, milim_page_look_wanted, (), { return Module["web"].lookWanted() ? 1 : 0; });
EM_JS(void, milim_page_looked, (), { Module["web"].looked(); });

namespace milim::platform {

namespace {

// An idle look waits for the page's next input, but at most this long (as in the window).
constexpr double IDLE_WAIT_MS = 100;
constexpr std::uint64_t FRAME_INTERVAL_NS = 16'666'667;
constexpr int RGBA_BYTES = FRAME_BYTES * 4;

// The picture as the canvas takes it: RGBA bytes, converted only when the frame or the colours
// changed since they were last shown.
// Seam: the window backend's frame conversion (sdl_video.cpp) is not yet a shared piece; once
// it is, the change detection and the colour table come from there.
class CanvasPicture {
 public:
  bool Changed(const std::uint8_t* frame, const std::uint8_t* dac) const {
    return !shown_once_ || std::memcmp(frame, frame_.data(), frame_.size()) != 0 ||
           std::memcmp(dac, dac_.data(), dac_.size()) != 0;
  }

  // Converts the frame when it changed; false when there was nothing new to show.
  bool Convert(const std::uint8_t* frame, const std::uint8_t* dac) {
    if (!Changed(frame, dac)) return false;
    std::memcpy(frame_.data(), frame, frame_.size());
    std::memcpy(dac_.data(), dac, dac_.size());
    std::array<std::uint32_t, 256> colour;
    for (int i = 0; i < 256; ++i) {
      auto widen = [&](int c) -> std::uint32_t {
        const std::uint8_t v = dac[3 * i + c] & 0x3F;
        return static_cast<std::uint32_t>((v << 2) | (v >> 4));
      };
      // Little-endian: R, G, B, A in memory.
      colour[static_cast<std::size_t>(i)] =
          widen(0) | (widen(1) << 8) | (widen(2) << 16) | 0xFF000000u;
    }
    auto* out = reinterpret_cast<std::uint32_t*>(rgba_.data());
    for (int i = 0; i < FRAME_BYTES; ++i) out[i] = colour[frame[i]];
    shown_once_ = true;
    return true;
  }

  const std::uint8_t* rgba() const { return rgba_.data(); }

 private:
  std::array<std::uint8_t, FRAME_BYTES> frame_{};
  std::array<std::uint8_t, 768> dac_{};
  std::vector<std::uint8_t> rgba_ = std::vector<std::uint8_t>(RGBA_BYTES);
  bool shown_once_ = false;
};

// The audio output's side of the engine: blocks rendered when the page's audio output asks
// for them, and the main flow's present time placed in that stream.
// Seam: the window backend's audio device feed (its quiet watch that stops the stream and the
// tick run in real time while it is stopped) lives inside sdl_backend.cpp; once it is a shared
// piece, this feed takes it from there. Until then the page's output runs for as long as the
// program does.
class AudioFeed {
 public:
  explicit AudioFeed(bool present) : present_(present) {}

  bool present() const { return present_; }

  void Start() {
    if (!present_) return;
    // A change the main flow makes now is heard after what the output already holds.
    audio::SetMainFlowClock([this] {
      const std::uint64_t at = block_ns_;
      const std::uint64_t now = CurrentNs();
      return block_end_ * audio::FINE_PER_SAMPLE + audio::NsToFine(now > at ? now - at : 0);
    });
  }

  ~AudioFeed() {
    if (present_) audio::SetMainFlowClock(nullptr);
  }

  const std::int16_t* Render(int n, std::uint64_t now_ns) {
    if (static_cast<int>(block_.size()) < n) block_.resize(static_cast<std::size_t>(n));
    block_ns_ = now_ns;
    block_end_ = audio::RenderedSamples() + static_cast<std::uint64_t>(n);
    try {
      audio::Render(block_.data(), n);
    } catch (...) {
      std::fill(block_.begin(), block_.begin() + n, 0);  // a tick must not stop the output
    }
    return block_.data();
  }

  // Without an output the tick still runs in real time: rendered silently up to `now_ns`.
  void RenderSilentlyTo(std::uint64_t now_ns) {
    const std::uint64_t target = audio::NsToSamples(now_ns);
    const std::uint64_t done = audio::RenderedSamples();
    if (target <= done) return;
    try {
      audio::Render(nullptr, static_cast<int>(std::min<std::uint64_t>(target - done, 1u << 20)));
    } catch (...) {
    }
  }

 private:
  static std::uint64_t CurrentNs();

  bool present_;
  std::uint64_t block_ns_ = 0;
  std::uint64_t block_end_ = 0;
  std::vector<std::int16_t> block_;
};

class WebBackend final : public Backend {
 public:
  explicit WebBackend(const WebOptions& options)
      : options_(options), start_ms_(emscripten_get_now()), feed_(milim_page_audio_output() != 0) {}

  void OnInstalled() override {
    SetStartTimeOfDay(static_cast<std::uint32_t>(milim_page_time_of_day()));
    SetMouseDriverPresent(true);
    SetVolume(options_.volume);
    milim_page_set_integer_scaling(options_.integer_scaling ? 1 : 0);
    feed_.Start();
    Present(true);
  }

  void OnInputPoll(bool idle) override {
    // A test sees the screen at a look that finds no key, as the headless backend's shots do.
    if (milim_page_look_wanted() != 0) {
      Present(true);
      milim_page_looked();
    }
    Present(false);
    if (!feed_.present()) feed_.RenderSilentlyTo(NowNs());
    if (!idle) return;
    double timeout = IDLE_WAIT_MS;
    if (present_pending_) {
      const std::uint64_t due = last_present_ns_ + FRAME_INTERVAL_NS;
      const std::uint64_t now = NowNs();
      timeout = now >= due ? 0 : static_cast<double>(due - now) / 1e6;
    }
    milim_page_wait(timeout);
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
      if (!feed_.present()) feed_.RenderSilentlyTo(NowNs());
    }
  }

  void OnProgramEvent(const char* name, int number) override { milim_page_event(name, number); }

  std::uint64_t NowNs() const override {
    return static_cast<std::uint64_t>(std::llround((emscripten_get_now() - start_ms_) * 1e6));
  }

  bool AudioDevicePresent() const override { return feed_.present(); }

  AudioFeed& feed() { return feed_; }

  // Window pixels become pixels of the 320x200 screen, and those mickeys: 8 per 8 pixels
  // across, 16 per 8 down. Fractions carry over to the next motion.
  // Seam: the window backend's motion conversion (sdl_backend.cpp) is not yet shared.
  void Motion(double dx, double dy, double picture_w, double picture_h) {
    if (picture_w <= 0 || picture_h <= 0) return;
    frac_x_ += dx * (SCREEN_WIDTH / picture_w);
    frac_y_ += dy * (SCREEN_HEIGHT / picture_h) * 2.0;
    const int mx = static_cast<int>(frac_x_);
    const int my = static_cast<int>(frac_y_);
    frac_x_ -= mx;
    frac_y_ -= my;
    if (mx != 0 || my != 0) MouseMotion(mx, my);
  }

 private:
  // Shows a changed frame at most once a display frame (`force`: now); a change held back is
  // remembered, so that the waits wake for it when it is due.
  void Present(bool force) {
    const std::uint64_t now = NowNs();
    if (!force && presented_once_ && now - last_present_ns_ < FRAME_INTERVAL_NS) {
      if (!present_pending_) present_pending_ = picture_.Changed(FrameBuffer(), DacRegisters());
      return;
    }
    present_pending_ = false;
    if (picture_.Convert(FrameBuffer(), DacRegisters())) {
      milim_page_present(picture_.rgba(), RGBA_BYTES);
      last_present_ns_ = now;
      presented_once_ = true;
    }
  }

  WebOptions options_;
  double start_ms_;
  AudioFeed feed_;
  CanvasPicture picture_;
  std::uint64_t last_present_ns_ = 0;
  bool presented_once_ = false;
  bool present_pending_ = false;
  double frac_x_ = 0, frac_y_ = 0;
};

WebBackend* g_web = nullptr;

std::uint64_t AudioFeed::CurrentNs() {
  return g_web != nullptr ? g_web->NowNs() : 0;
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

}  // namespace milim::platform

// ---- what the page calls

using milim::platform::g_web;

extern "C" {

// A key by its name as the headless script writes it (Enter, Esc, Up, PgDn, F1, ...), a typed
// character (UTF-8: ASCII or a Hebrew letter), or CtrlBreak. False when it names no key.
// Seam: the platform's one key table and runtime UTF-8 to code page 862 conversion are not yet
// shared; the script reader's table and character conversion serve.
EMSCRIPTEN_KEEPALIVE int milim_web_key(const char* name) {
  const std::string_view key(name);
  if (key == "CtrlBreak") {
    milim::platform::RaiseCtrlBreak();
    return 1;
  }
  if (key == " ") return milim::platform::BiosPushKey(' ', 0) ? 1 : 0;
  const auto codes = milim::platform::script::KeyByName(key);
  if (!codes) return 0;
  milim::platform::BiosPushKey(codes->first, codes->second);
  return 1;
}

// Pointer motion in page pixels, with the picture's size in the same pixels.
EMSCRIPTEN_KEEPALIVE void milim_web_mouse_motion(double dx, double dy, double w, double h) {
  if (g_web != nullptr) g_web->Motion(dx, dy, w, h);
}

// Button 0 left, 1 right, 2 middle.
EMSCRIPTEN_KEEPALIVE void milim_web_mouse_button(int button, int down) {
  if (button >= 0 && button <= 2) milim::platform::MouseButton(button, down != 0);
}

// The next n samples of the audio engine (16-bit mono at 44100 Hz), for the page's output.
EMSCRIPTEN_KEEPALIVE const std::int16_t* milim_web_audio_render(int n) {
  if (g_web == nullptr || n <= 0) return nullptr;
  return g_web->feed().Render(n, g_web->NowNs());
}

EMSCRIPTEN_KEEPALIVE int milim_web_toggle_mute() {
  namespace audio = milim::platform::audio;
  audio::SetUserMute(!audio::UserMuted());
  return audio::UserMuted() ? 1 : 0;
}

}  // extern "C"
