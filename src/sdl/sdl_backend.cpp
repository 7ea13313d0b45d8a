// The window backend: frame pacing and the window's event dispatch. The picture is
// sdl_video's, the input sdl_input's, the sound the audio feed's on SDL's device (or the tick
// alone in real time without one); MILIM_TRACE's lines are described in trace.h.
#include "sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>
#include <utility>

#include "platform/audio_feed.h"
#include "platform/backend.h"
#include "platform/contrast.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/trace.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_input.h"
#include "sdl/sdl_video.h"
#include "sdl/sdl_window_keys.h"

namespace milim::platform {

namespace {

using Clock = std::chrono::steady_clock;

// An idle look sleeps until the next event; every input wakes it at once, so the timeout only
// bounds how long a look may last when nothing at all happens.
constexpr int IDLE_WAIT_MS = 100;
// A Delay looks at the window's events at least this often.
constexpr std::uint64_t DELAY_LOOK_NS = 50000000;
// After the window was moved, resized or shown, frames are drawn in full for this long.
constexpr std::uint64_t REPAINT_SETTLE_NS = 500'000'000;

class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(std::unique_ptr<SdlVideo> video)
      : video_(std::move(video)),
        start_(Clock::now()),
        feed_([this] { return NowNs(); }, trace_) {
    frame_interval_ns_ =
        1000000000ull / static_cast<std::uint64_t>(std::max(1, video_->RefreshHz()));
    if (trace_.On())
      trace_.Line("start %llu %s refresh %d", static_cast<unsigned long long>(MonoNs()),
                  video_->Describe().c_str(), video_->RefreshHz());
  }

  ~SdlBackend() override {
    // The audio thread takes the interrupt lock; the program is over, so nobody holds it.
    ReleaseInterrupts();
    feed_.Stop();
  }

  void OnInstalled() override {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    SetStartTimeOfDay(static_cast<std::uint32_t>(
        ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100));
    SetMouseDriverPresent(true);
    // The pointer shows where it is only when the program takes its place (the classroom mode).
    SDL_ShowCursor(AbsolutePointer() ? SDL_ENABLE : SDL_DISABLE);
    SDL_StartTextInput();
    // Without a device the audio driver's device watch (ALSA's polls its configuration ten
    // times a second) is of no use: the device and its subsystem go.
    audio_device_ = std::make_unique<SdlAudioDevice>();
    if (!feed_.Start(audio_device_.get())) audio_device_.reset();
    Present(true);
  }

  void OnInputPoll(bool idle) override {
    Present(false);
    Pump();
    if (!idle) return;
    // Nothing happened since the last look: sleep until an event comes, or until a frame held
    // back by the frame rate is due.
    int timeout = IDLE_WAIT_MS;
    // While the window settles after a move or resize, every frame is drawn again.
    if (NowNs() < repaint_until_ns_)
      timeout = static_cast<int>(std::max<std::uint64_t>(1, frame_interval_ns_ / 1000000u));
    if (present_pending_) {
      const std::uint64_t due = last_present_ns_ + frame_interval_ns_;
      const std::uint64_t now = NowNs();
      timeout = now >= due ? 0 : static_cast<int>((due - now + 999999u) / 1000000u);
    }
    if (WindowDisplayLost()) {
      // Nothing comes from a lost display: the exit procedures' looks wait as an idle look
      // would, not in a busy loop.
      SleepUntil(NowNs() + std::uint64_t{IDLE_WAIT_MS} * 1000000u);
      return;
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeout) != 0) {
      Handle(e);
      Pump();
    }
    if (present_pending_) Present(false);
  }

  void OnDelay(std::uint32_t ms) override {
    const std::uint64_t begin = trace_.On() ? SDL_GetPerformanceCounter() : 0;
    const std::uint64_t begin_mono = trace_.On() ? MonoNs() : 0;
    const std::uint64_t until = NowNs() + std::uint64_t{ms} * 1000000u;
    Present(false);
    Pump();
    for (;;) {
      std::uint64_t now = NowNs();
      if (now >= until) break;
      // A frame drawn during the wait is shown when the frame rate allows, not after it (and
      // while the window settles, every frame is).
      std::uint64_t wake = until;
      if (present_pending_ || now < repaint_until_ns_) {
        const std::uint64_t due = last_present_ns_ + frame_interval_ns_;
        if (now >= due) {
          Present(false);
          continue;
        }
        wake = std::min(wake, due);
      }
      // One sleep to an absolute time: only the last wake's lateness counts. Window events
      // wait meanwhile (the program reads no input during a Delay) but are taken at least
      // every DELAY_LOOK_NS.
      SleepUntil(std::min(wake, now + DELAY_LOOK_NS));
      Pump();
    }
    if (trace_.On()) {
      const std::uint64_t end = SDL_GetPerformanceCounter();
      const double to_ns = 1e9 / static_cast<double>(SDL_GetPerformanceFrequency());
      trace_.Line("delay %u %.0f %llu %llu", ms, static_cast<double>(end - begin) * to_ns,
                  static_cast<unsigned long long>(begin_mono),
                  static_cast<unsigned long long>(MonoNs()));
    }
  }

  void OnProgramEvent(const char* name, int number) override {
    if (trace_.On())
      trace_.Line("event %llu %s %d", static_cast<unsigned long long>(MonoNs()), name, number);
  }

  // Sleeps until NowNs() reaches `t`.
  void SleepUntil(std::uint64_t t) const {
    const auto at = start_ + std::chrono::nanoseconds(t);
#ifdef __linux__
    // The steady clock is CLOCK_MONOTONIC: sleep to its absolute time, again after a signal.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch());
    timespec ts{static_cast<time_t>(ns.count() / 1000000000),
                static_cast<long>(ns.count() % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
#else
    std::this_thread::sleep_until(at);
#endif
  }

  std::uint64_t NowNs() const override {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start_).count());
  }

  bool AudioDevicePresent() const override {
    return feed_.HaveDevice();
  }

 private:
  // Shows a changed frame at most once a display frame; a change held back is remembered, so
  // that the waits wake for it when it is due.
  void Present(bool force) {
    if (WindowDisplayLost()) return;
    const std::uint64_t now = NowNs();
    if (!force && presented_once_ && now - last_present_ns_ < frame_interval_ns_) {
      if (!present_pending_) present_pending_ = video_->Changed(FrameBuffer(), ShownColours());
      return;
    }
    present_pending_ = false;
    force = force || now < repaint_until_ns_;
    const std::uint64_t begin = trace_.On() ? MonoNs() : 0;
    if (video_->Present(FrameBuffer(), ShownColours(), force)) {
      last_present_ns_ = now;
      presented_once_ = true;
      if (trace_.On()) {
        const auto end = static_cast<unsigned long long>(MonoNs());
        trace_.Line("present %llu %llu %08x", static_cast<unsigned long long>(begin), end,
                    FrameHash());
      }
    }
  }

  // FNV-1a of the frame and the colours: tells the trace's reader which picture a present
  // showed.
  static std::uint32_t FrameHash() {
    std::uint32_t h = 2166136261u;
    auto add = [&h](const std::uint8_t* p, int n) {
      for (int i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    };
    add(FrameBuffer(), FRAME_BYTES);
    add(DacRegisters(), 768);
    return h;
  }

  // Takes the window's events; a display found lost ends the program (once: the exit
  // procedures that follow may still look and wait).
  void Pump() {
    SDL_Event e;
    while (!WindowDisplayLost() && SDL_PollEvent(&e) != 0) Handle(e);
    if (WindowDisplayLost() && !lost_raised_) {
      lost_raised_ = true;
      Halt(EXIT_NO_DISPLAY);
    }
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        if (!quit_raised_) {
          quit_raised_ = true;
          Halt(0);
        }
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_MOVED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            // The window manager may still be rearranging the window (fullscreen on or off):
            // a frame drawn now can be lost, so the frames of a short while are drawn too.
            repaint_until_ns_ = NowNs() + REPAINT_SETTLE_NS;
            Present(true);
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        if (trace_.On())
          trace_.Line("key %llu %d", static_cast<unsigned long long>(MonoNs()),
                      static_cast<int>(e.key.keysym.sym));
        if (!HandleWindowKey(SDL_GetWindowFromID(video_->WindowId()), e.key))
          input_.Key(e.key.keysym);
        break;
      case SDL_TEXTINPUT:
        if ((SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) == 0) input_.Text(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        if (AbsolutePointer()) {
          PointerAt(e.motion.x, e.motion.y);
        } else {
          double px, py, pw, ph;
          video_->PictureRect(px, py, pw, ph);
          input_.Motion(e.motion.xrel, e.motion.yrel, pw, ph);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // With the absolute pointer a click is where it is, moved there or not.
        if (AbsolutePointer()) PointerAt(e.button.x, e.button.y);
        input_.Button(e.button);
        break;
      default:
        break;
    }
  }

  // The absolute pointer at window pixel (x, y), on the picture as it lies in the window now.
  void PointerAt(int x, int y) {
    double px, py, pw, ph;
    video_->PictureRect(px, py, pw, ph);
    input_.Point(x, y, px, py, pw, ph);
  }

  // The trace first: the audio feed writes into it until it stops.
  Trace trace_;
  std::unique_ptr<SdlVideo> video_;
  Clock::time_point start_;
  std::uint64_t frame_interval_ns_ = 16666666;
  std::uint64_t last_present_ns_ = 0;
  std::uint64_t repaint_until_ns_ = 0;  // frames are drawn unchanged until then
  bool presented_once_ = false;
  bool present_pending_ = false;  // a changed frame waits for the frame rate
  bool quit_raised_ = false;
  bool lost_raised_ = false;
  SdlInput input_;
  // The device outlives the feed, which closes its stream when it stops.
  std::unique_ptr<SdlAudioDevice> audio_device_;
  AudioFeed feed_;
};

}  // namespace

bool InstallSdlBackend(const WindowOptions& options) {
  // Before the window shows: a signal from then on ends the program in order.
  InstallTerminationSignals();
  std::string error;
  auto video = SdlVideo::Open(options, error);
  if (!video) {
    std::fprintf(stderr, "milim: cannot open a window: %s\n",
                 error.empty() ? "no display" : error.c_str());
    return false;
  }
  InstallBackend(std::make_unique<SdlBackend>(std::move(video)));
  return true;
}

}  // namespace milim::platform
