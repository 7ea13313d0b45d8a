// The window backend: shows the screen, turns window events into keys and mouse events, and
// plays the audio engine's output on the audio device (or runs the tick in real time without
// one).
//
// With MILIM_TRACE=FILE in the environment it writes one line per key, present, Delay and
// audio buffer into FILE, for the scripts in bench/ that measure answer time, timing and audio
// underruns. Times are nanoseconds of the monotonic clock; a Delay's length is also measured
// with SDL's counter. The lines:
//   start  T DRIVER surface WxH FORMAT refresh HZ
//   key    T SYM                            a key press taken from the window
//   present BEGIN END HASH                  a present that drew (HASH: FNV-1a of frame + colours)
//   delay  MS LENGTH_NS BEGIN END           a Delay of MS ms that lasted LENGTH_NS (SDL's counter)
//   audio  BEGIN END SAMPLE N TICKS DIVISOR PEAK
//                                           an audio buffer of N samples from SAMPLE, rendered
//                                           from BEGIN to END; TICKS ticks so far at DIVISOR
//   tick   T T SAMPLE N TICKS DIVISOR       the same, run silently by the tick thread (no
//                                           device, or its stream closed while all is quiet)
//   stream stop|start T                     the device's stream closed for quiet, or reopened
//   event  T NAME NUMBER                    a marked point of the program (a prize, an
//                                           intermission)
#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/audio_engine.h"
#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/sdl_video.h"
#include "platform/sdl_window_keys.h"

namespace milim::platform {

namespace {

using Clock = std::chrono::steady_clock;

// An idle look sleeps until the next event; every input wakes it at once, so the timeout only
// bounds how long a look may last when nothing at all happens.
constexpr int IDLE_WAIT_MS = 100;
// The device's stream closes after this many buffers in a row (about half a second) with no
// sample beyond this level and no write that might be heard.
constexpr int QUIET_BUFFERS = 22;
constexpr int QUIET_LEVEL = 32;  // -60 dB of full scale
// A Delay looks at the window's events at least this often.
constexpr std::uint64_t DELAY_LOOK_NS = 50000000;
// The tick thread sleeps until the next tick, but at most this long.
constexpr std::uint64_t TICK_SLEEP_MAX_NS = 100000000;
// 46 ms: with half that, a sound server's stream underran a few times a minute on a busy
// machine (the melody and its tones do not need less latency).
constexpr int AUDIO_BUFFER_SAMPLES = 2048;
// After the window was moved, resized or shown, frames are drawn in full for this long.
constexpr std::uint64_t REPAINT_SETTLE_NS = 500'000'000;

// Nanoseconds on the monotonic clock, comparable across processes (the trace's time base).
std::uint64_t MonoNs() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
          .count());
}

// The optional trace: off unless MILIM_TRACE names a file; lines from the main flow and the
// audio thread, each written whole.
class Trace {
 public:
  Trace() {
    const char* path = std::getenv("MILIM_TRACE");
    if (path == nullptr || *path == 0) return;
    file_ = std::fopen(path, "w");
    if (file_ == nullptr) std::fprintf(stderr, "milim: cannot write the trace %s\n", path);
  }
  ~Trace() {
    if (file_ != nullptr) std::fclose(file_);
  }
  bool On() const { return file_ != nullptr; }
  [[gnu::format(printf, 2, 3)]] void Line(const char* format, ...) {
    if (file_ == nullptr) return;
    std::lock_guard<std::mutex> lock(mutex_);
    va_list args;
    va_start(args, format);
    std::vfprintf(file_, format, args);
    va_end(args);
    std::fputc('\n', file_);
    // Presents and keys are few; flushing each keeps the trace whole when the run is killed.
    if (++unflushed_ >= 64 || format[0] != 'a') {
      std::fflush(file_);
      unflushed_ = 0;
    }
  }

 private:
  std::FILE* file_ = nullptr;
  std::mutex mutex_;
  int unflushed_ = 0;
};

// Keys that arrive as 0 and a scan code.
std::uint8_t ExtendedScan(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP:
    case SDLK_KP_8:
      return 72;
    case SDLK_DOWN:
    case SDLK_KP_2:
      return 80;
    case SDLK_LEFT:
    case SDLK_KP_4:
      return 75;
    case SDLK_RIGHT:
    case SDLK_KP_6:
      return 77;
    case SDLK_PAGEUP:
    case SDLK_KP_9:
      return 73;
    case SDLK_PAGEDOWN:
    case SDLK_KP_3:
      return 81;
    case SDLK_HOME:
    case SDLK_KP_7:
      return 71;
    case SDLK_END:
    case SDLK_KP_1:
      return 79;
    case SDLK_INSERT:
    case SDLK_KP_0:
      return 82;
    case SDLK_DELETE:
    case SDLK_KP_PERIOD:
      return 83;
    case SDLK_F1:
      return 59;
    case SDLK_F2:
      return 60;
    case SDLK_F3:
      return 61;
    case SDLK_F4:
      return 62;
    case SDLK_F5:
      return 63;
    case SDLK_F6:
      return 64;
    case SDLK_F7:
      return 65;
    case SDLK_F8:
      return 66;
    case SDLK_F9:
      return 67;
    case SDLK_F10:
      return 68;
    case SDLK_F11:
      return 133;
    case SDLK_F12:
      return 134;
    default:
      return 0;
  }
}

// Printable text typed into the window, as code page 862 key codes.
void PushText(const char* utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p != 0) {
    char32_t cp = *p;
    int extra = 0;
    if (cp >= 0xF0) {
      cp &= 0x07;
      extra = 3;
    } else if (cp >= 0xE0) {
      cp &= 0x0F;
      extra = 2;
    } else if (cp >= 0xC0) {
      cp &= 0x1F;
      extra = 1;
    }
    ++p;
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) cp = (cp << 6) | (*p & 0x3F);
    if (cp >= 0x20 && cp < 0x7F) {
      BiosPushKey(static_cast<std::uint8_t>(cp), 0);
    } else if (cp >= 0x05D0 && cp <= 0x05EA) {
      BiosPushKey(static_cast<std::uint8_t>(0x80 + (cp - 0x05D0)), 0);
    }
  }
}

class SdlBackend final : public Backend {
 public:
  SdlBackend(std::unique_ptr<SdlVideo> video, const WindowOptions& options)
      : video_(std::move(video)), options_(options), start_(Clock::now()) {
    frame_interval_ns_ =
        1000000000ull / static_cast<std::uint64_t>(std::max(1, video_->RefreshHz()));
    if (trace_.On())
      trace_.Line("start %llu %s refresh %d", static_cast<unsigned long long>(MonoNs()),
                  video_->Describe().c_str(), video_->RefreshHz());
  }

  ~SdlBackend() override {
    // The audio thread takes the interrupt lock; the program is over, so nobody holds it.
    ReleaseInterrupts();
    StopTickThread();
    audio::DisarmQuietWake();
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (audio_init_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio::SetMainFlowClock(nullptr);
  }

  void OnInstalled() override {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    SetStartTimeOfDay(static_cast<std::uint32_t>(
        ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100));
    SetMouseDriverPresent(true);
    SetVolume(options_.volume);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    OpenAudio();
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
    return have_device_;
  }

 private:
  // Shows a changed frame at most once a display frame; a change held back is remembered, so
  // that the waits wake for it when it is due.
  void Present(bool force) {
    const std::uint64_t now = NowNs();
    if (!force && presented_once_ && now - last_present_ns_ < frame_interval_ns_) {
      if (!present_pending_) present_pending_ = video_->Changed(FrameBuffer(), DacRegisters());
      return;
    }
    present_pending_ = false;
    force = force || now < repaint_until_ns_;
    const std::uint64_t begin = trace_.On() ? MonoNs() : 0;
    if (video_->Present(FrameBuffer(), DacRegisters(), force)) {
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

  void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) Handle(e);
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
        if (!HandleWindowKey(SDL_GetWindowFromID(video_->WindowId()), e.key)) Key(e.key.keysym);
        break;
      case SDL_TEXTINPUT:
        if ((SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) == 0) PushText(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        Motion(e.motion.xrel, e.motion.yrel);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                           : e.button.button == SDL_BUTTON_RIGHT  ? 1
                           : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                  : -1;
        if (button >= 0) MouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      default:
        break;
    }
  }

  void Key(const SDL_Keysym& k) {
    const bool ctrl = (k.mod & KMOD_CTRL) != 0;
    if (ctrl && (k.sym == SDLK_PAUSE || k.sym == SDLK_SCROLLLOCK || k.sym == SDLK_CANCEL)) {
      RaiseCtrlBreak();
      return;
    }
    switch (k.sym) {
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        BiosPushKey(13, 0x1C);
        return;
      case SDLK_ESCAPE:
        BiosPushKey(27, 0x01);
        return;
      case SDLK_BACKSPACE:
        BiosPushKey(8, 0x0E);
        return;
      case SDLK_TAB:
        BiosPushKey(9, 0x0F);
        return;
      default:
        break;
    }
    // Keypad keys give digits through text input while Num Lock is on.
    const bool keypad = k.sym >= SDLK_KP_1 && k.sym <= SDLK_KP_PERIOD;
    if (keypad && (k.mod & KMOD_NUM) != 0) return;
    if (const std::uint8_t scan = ExtendedScan(k.sym)) BiosPushKey(0, scan);
  }

  // Window pixels become pixels of the 320x200 screen, and those mickeys: 8 per 8 pixels
  // across, 16 per 8 down. Fractions carry over to the next motion.
  void Motion(int xrel, int yrel) {
    double px, py, pw, ph;
    video_->PictureRect(px, py, pw, ph);
    if (pw <= 0 || ph <= 0) return;
    frac_x_ += xrel * (SCREEN_WIDTH / pw);
    frac_y_ += yrel * (SCREEN_HEIGHT / ph) * 2.0;
    const int mx = static_cast<int>(frac_x_);
    const int my = static_cast<int>(frac_y_);
    frac_x_ -= mx;
    frac_y_ -= my;
    if (mx != 0 || my != 0) MouseMotion(mx, my);
  }

  void OpenAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      audio_init_ = true;
      device_ = OpenDevice();
    }
    if (device_ == 0) {
      std::fprintf(stderr, "milim: no audio device (%s); running silent\n", SDL_GetError());
      // Without a device the audio driver's device watch (ALSA's polls its configuration
      // ten times a second) is of no use.
      if (audio_init_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audio_init_ = false;
      StartTickThread();
      return;
    }
    // A change the main flow makes now is heard one buffer after the last one handed over.
    audio::SetMainFlowClock([this] {
      const std::uint64_t base = cb_end_sample_.load();
      const std::uint64_t at = cb_ns_.load();
      const std::uint64_t now = NowNs();
      return base * audio::FINE_PER_SAMPLE + audio::NsToFine(now > at ? now - at : 0);
    });
    have_device_ = true;
    SDL_PauseAudioDevice(device_, 0);
    StartTickThread();
  }

  SDL_AudioDeviceID OpenDevice() {
    SDL_AudioSpec want{}, have{};
    want.freq = AUDIO_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = AUDIO_BUFFER_SAMPLES;
    want.callback = &SdlBackend::AudioCallback;
    want.userdata = this;
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }

  static void AudioCallback(void* self_ptr, Uint8* stream, int len) {
    auto* self = static_cast<SdlBackend*>(self_ptr);
    const int n = len / 2;
    const std::uint64_t begin = self->trace_.On() ? MonoNs() : 0;
    const std::uint64_t before = audio::RenderedSamples();
    self->cb_ns_ = self->NowNs();
    self->cb_end_sample_ = before + static_cast<std::uint64_t>(n);
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    try {
      audio::Render(samples, n);
    } catch (...) {
      std::memset(stream, 0, static_cast<std::size_t>(len));  // a tick must not end the thread
    }
    const int peak = self->NoteQuiet(samples, n);
    if (self->trace_.On())
      self->trace_.Line(
          "audio %llu %llu %llu %d %llu %u %d", static_cast<unsigned long long>(begin),
          static_cast<unsigned long long>(MonoNs()), static_cast<unsigned long long>(before), n,
          static_cast<unsigned long long>(audio::TicksElapsed()), TimerDivisor(), peak);
  }

  // The audio callback's watch for quiet: a run of buffers with nothing audible in them and
  // no write that might change that asks the tick thread to stop the device's stream.
  // Returns the buffer's peak level.
  int NoteQuiet(const std::int16_t* samples, int n) {
    int peak = 0;
    for (int i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    const std::uint64_t activity = audio::Activity();
    if (peak > QUIET_LEVEL || activity != quiet_activity_) {
      quiet_buffers_ = 0;
    } else if (++quiet_buffers_ == QUIET_BUFFERS) {
      std::lock_guard<std::mutex> lock(tick_mutex_);
      stop_request_ = true;
      tick_cv_.notify_one();
    }
    quiet_activity_ = activity;
    return peak;
  }

  // The tick thread keeps the tick running in real time whenever no audio callback does: in a
  // silent run, and while the device's stream is stopped because all is quiet (a stream kept
  // running for silence costs the sound server's client a wake-up per buffer). It sleeps until
  // the next tick is due and wakes early when the program reprograms the tick's rate or does
  // something that may be heard, which starts the stream again.
  void StartTickThread() {
    audio::SetTimerChangedHook([this] {
      std::lock_guard<std::mutex> lock(tick_mutex_);
      tick_changed_ = true;
      tick_cv_.notify_one();
    });
    tick_thread_ = std::thread([this] {
      std::unique_lock<std::mutex> lock(tick_mutex_);
      while (!tick_stop_) {
        tick_changed_ = false;
        const bool stop = std::exchange(stop_request_, false);
        const bool start = std::exchange(start_request_, false);
        lock.unlock();
        if (have_device_ && !stream_stopped_ && stop) StopStream();
        if (have_device_ && stream_stopped_ && start) StartStream();
        std::uint64_t sleep_ns = TICK_SLEEP_MAX_NS;
        if (!have_device_ || stream_stopped_) sleep_ns = RenderToNow();
        lock.lock();
        tick_cv_.wait_for(lock, std::chrono::nanoseconds(sleep_ns), [this] {
          return tick_stop_ || tick_changed_ || stop_request_ || start_request_;
        });
      }
    });
  }

  // Runs the stream (silently) up to the present; returns how long to sleep until the next
  // tick is due.
  std::uint64_t RenderToNow() {
    const std::uint64_t now = NowNs();
    const std::uint64_t target = !have_device_
                                     ? audio::NsToSamples(now)
                                     : stopped_sample_ + audio::NsToSamples(now - stopped_ns_);
    const std::uint64_t done = audio::RenderedSamples();
    try {
      if (target > done)
        audio::Render(nullptr, static_cast<int>(std::min<std::uint64_t>(target - done, 1u << 20)));
    } catch (...) {
    }
    if (trace_.On() && target > done) {
      const auto at = static_cast<unsigned long long>(MonoNs());
      trace_.Line("tick %llu %llu %llu %d %llu %u", at, at, static_cast<unsigned long long>(done),
                  static_cast<int>(target - done),
                  static_cast<unsigned long long>(audio::TicksElapsed()), TimerDivisor());
    }
    // The tick falls within the sample after its fine time: render up to that sample's end.
    const std::uint64_t next_sample = audio::NextTickFine() / audio::FINE_PER_SAMPLE + 1;
    const std::uint64_t wake_ns =
        !have_device_
            ? audio::FineToNs(next_sample * audio::FINE_PER_SAMPLE)
            : stopped_ns_ + audio::FineToNs((next_sample - std::min(next_sample, stopped_sample_)) *
                                            audio::FINE_PER_SAMPLE);
    const std::uint64_t after = NowNs();
    return wake_ns > after ? std::min(wake_ns - after, TICK_SLEEP_MAX_NS) : 0;
  }

  void StopStream() {
    const std::uint64_t seen = quiet_activity_;
    ArmWake();
    // Closed, not paused: a paused device still has SDL's audio thread hand silence to the
    // sound server at every buffer. Closing waits for a callback under way.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    // The stream goes on from where the device left it, in real time.
    stopped_sample_ = audio::RenderedSamples();
    stopped_ns_ = NowNs();
    cb_end_sample_ = stopped_sample_;
    cb_ns_ = stopped_ns_;
    stream_stopped_ = true;
    if (trace_.On()) trace_.Line("stream stop %llu", static_cast<unsigned long long>(MonoNs()));
    // Something written after the callback's last look starts it again at once.
    if (audio::Activity() != seen) {
      audio::DisarmQuietWake();
      std::lock_guard<std::mutex> lock(tick_mutex_);
      start_request_ = true;
    }
  }

  void ArmWake() {
    audio::ArmQuietWake([this] {
      std::lock_guard<std::mutex> lock(tick_mutex_);
      start_request_ = true;
      tick_cv_.notify_one();
    });
  }

  void StartStream() {
    audio::DisarmQuietWake();
    RenderToNow();
    quiet_buffers_ = 0;
    quiet_activity_ = audio::Activity();
    stream_stopped_ = false;
    // Until the first callback, the main flow's changes fall at the present.
    cb_end_sample_ = audio::RenderedSamples();
    cb_ns_ = NowNs();
    device_ = OpenDevice();
    if (device_ == 0) {
      // The device is gone: the tick goes on here, and the next activity tries again.
      std::fprintf(stderr, "milim: the audio device did not open again (%s)\n", SDL_GetError());
      stream_stopped_ = true;
      stopped_sample_ = audio::RenderedSamples();
      stopped_ns_ = NowNs();
      ArmWake();
      return;
    }
    SDL_PauseAudioDevice(device_, 0);
    if (trace_.On()) trace_.Line("stream start %llu", static_cast<unsigned long long>(MonoNs()));
  }

  void StopTickThread() {
    if (!tick_thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(tick_mutex_);
      tick_stop_ = true;
    }
    tick_cv_.notify_all();
    tick_thread_.join();
    audio::SetTimerChangedHook(nullptr);
  }

  std::unique_ptr<SdlVideo> video_;
  WindowOptions options_;
  Clock::time_point start_;
  std::uint64_t frame_interval_ns_ = 16666666;
  std::uint64_t last_present_ns_ = 0;
  std::uint64_t repaint_until_ns_ = 0;  // frames are drawn unchanged until then
  bool presented_once_ = false;
  bool present_pending_ = false;  // a changed frame waits for the frame rate
  Trace trace_;
  bool quit_raised_ = false;
  double frac_x_ = 0, frac_y_ = 0;
  bool audio_init_ = false;
  bool have_device_ = false;      // an audio device plays the sound (its stream may be closed)
  SDL_AudioDeviceID device_ = 0;  // after the start, the tick thread's
  std::atomic<std::uint64_t> cb_end_sample_{0};
  std::atomic<std::uint64_t> cb_ns_{0};
  std::thread tick_thread_;
  std::mutex tick_mutex_;
  std::condition_variable tick_cv_;
  bool tick_stop_ = false;
  bool tick_changed_ = false;   // the tick's rate was reprogrammed
  bool stop_request_ = false;   // all was quiet for a while: stop the device's stream
  bool start_request_ = false;  // something may be heard: start it again
  // Tick thread only: the stream is stopped, and where it stood then.
  bool stream_stopped_ = false;
  std::uint64_t stopped_sample_ = 0;
  std::uint64_t stopped_ns_ = 0;
  // Audio callback only (and the tick thread while the stream is stopped).
  int quiet_buffers_ = 0;
  std::uint64_t quiet_activity_ = 0;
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
  InstallBackend(std::make_unique<SdlBackend>(std::move(video), options));
  return true;
}

}  // namespace milim::platform
