// The audio device feed: the device callback, the watch for quiet, and the tick thread.
#include "platform/audio_feed.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/audio_engine.h"
#include "platform/platform.h"

namespace milim::platform {

namespace {

// The device's stream closes after this many buffers in a row (about half a second) with no
// sample beyond this level and no write that might be heard.
constexpr int QUIET_BUFFERS = 22;
constexpr int QUIET_LEVEL = 32;  // -60 dB of full scale
// The tick thread sleeps until the next tick, but at most this long.
constexpr std::uint64_t TICK_SLEEP_MAX_NS = 100000000;

}  // namespace

AudioFeed::AudioFeed(std::function<std::uint64_t()> now_ns, Trace& trace,
                     std::function<void()> wake)
    : now_ns_(std::move(now_ns)), trace_(trace), wake_(std::move(wake)) {}

AudioFeed::~AudioFeed() {
  Stop();
}

bool AudioFeed::Start(AudioDevice* device) {
  if (device != nullptr && device->Open(*this)) {
    device_ = device;
    stream_open_ = true;
    // A change the main flow makes now is heard one buffer after the last one handed over.
    audio::SetMainFlowClock([this] {
      const std::uint64_t base = cb_end_sample_.load();
      const std::uint64_t at = cb_ns_.load();
      const std::uint64_t now = now_ns_();
      return base * audio::FINE_PER_SAMPLE + audio::NsToFine(now > at ? now - at : 0);
    });
  } else {
    std::fprintf(stderr, "milim: no audio device (%s); running silent\n",
                 device != nullptr ? device->Error().c_str() : "none");
  }
  StartTickThread();
  return device_ != nullptr;
}

void AudioFeed::Stop() {
  StopTickThread();
  audio::DisarmQuietWake();
  if (stream_open_) device_->Close();
  stream_open_ = false;
  audio::SetMainFlowClock(nullptr);
}

void AudioFeed::Fill(std::int16_t* samples, int n) {
  const std::uint64_t begin = trace_.On() ? MonoNs() : 0;
  const std::uint64_t before = audio::RenderedSamples();
  cb_ns_ = now_ns_();
  cb_end_sample_ = before + static_cast<std::uint64_t>(n);
  try {
    audio::Render(samples, n);
  } catch (...) {
    // A tick must not end the device's thread.
    std::memset(samples, 0, static_cast<std::size_t>(n) * sizeof(std::int16_t));
  }
  const int peak = NoteQuiet(samples, n);
  if (trace_.On())
    trace_.Line("audio %llu %llu %llu %d %llu %u %d", static_cast<unsigned long long>(begin),
                static_cast<unsigned long long>(MonoNs()), static_cast<unsigned long long>(before),
                n, static_cast<unsigned long long>(audio::TicksElapsed()), TimerDivisor(), peak);
}

// The callback's watch for quiet: a run of buffers with nothing audible in them and no write
// that might change that asks the tick thread to stop the device's stream. Returns the
// buffer's peak level.
int AudioFeed::NoteQuiet(const std::int16_t* samples, int n) {
  int peak = 0;
  for (int i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
  const std::uint64_t activity = audio::Activity();
  if (peak > QUIET_LEVEL || activity != quiet_activity_) {
    quiet_buffers_ = 0;
  } else if (++quiet_buffers_ == QUIET_BUFFERS) {
    std::lock_guard<std::mutex> lock(tick_mutex_);
    stop_request_ = true;
    Notify();
  }
  quiet_activity_ = activity;
  return peak;
}

// Wakes the tick thread, or asks the backend for a pass (under tick_mutex_).
void AudioFeed::Notify() {
  if (wake_)
    wake_();
  else
    tick_cv_.notify_one();
}

// One pass of the tick's loop; returns how long to sleep until the next tick is due.
std::uint64_t AudioFeed::Pass() {
  bool stop, start;
  {
    std::lock_guard<std::mutex> lock(tick_mutex_);
    tick_changed_ = false;
    stop = std::exchange(stop_request_, false);
    start = std::exchange(start_request_, false);
  }
  if (HaveDevice() && !stream_stopped_ && stop) StopStream();
  if (HaveDevice() && stream_stopped_ && start) StartStream();
  if (!HaveDevice() || stream_stopped_) return RenderToNow();
  return TICK_SLEEP_MAX_NS;
}

std::optional<std::uint64_t> AudioFeed::Service() {
  if (!ticking_) return std::nullopt;
  const std::uint64_t sleep_ns = Pass();
  if (HaveDevice() && !stream_stopped_) return std::nullopt;
  return sleep_ns;
}

// The tick thread sleeps until the next tick is due and wakes early when the program
// reprograms the tick's rate or does something that may be heard, which starts the stream
// again. Without a thread, the backend's first pass is asked for at once.
void AudioFeed::StartTickThread() {
  ticking_ = true;
  audio::SetTimerChangedHook([this] {
    std::lock_guard<std::mutex> lock(tick_mutex_);
    tick_changed_ = true;
    Notify();
  });
  if (wake_) {
    std::lock_guard<std::mutex> lock(tick_mutex_);
    wake_();
    return;
  }
  tick_thread_ = std::thread([this] {
    std::unique_lock<std::mutex> lock(tick_mutex_);
    while (!tick_stop_) {
      lock.unlock();
      const std::uint64_t sleep_ns = Pass();
      lock.lock();
      tick_cv_.wait_for(lock, std::chrono::nanoseconds(sleep_ns), [this] {
        return tick_stop_ || tick_changed_ || stop_request_ || start_request_;
      });
    }
  });
}

// Runs the stream (silently) up to the present; returns how long to sleep until the next tick
// is due.
std::uint64_t AudioFeed::RenderToNow() {
  const std::uint64_t now = now_ns_();
  const std::uint64_t target = !HaveDevice()
                                   ? audio::NsToSamples(now)
                                   : stopped_sample_ + audio::NsToSamples(now - stopped_ns_);
  const std::uint64_t done = audio::RenderedSamples();
  const std::uint64_t activity = audio::Activity();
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
      !HaveDevice()
          ? audio::FineToNs(next_sample * audio::FINE_PER_SAMPLE)
          : stopped_ns_ + audio::FineToNs((next_sample - std::min(next_sample, stopped_sample_)) *
                                          audio::FINE_PER_SAMPLE);
  const std::uint64_t after = now_ns_();
  // The standard rate is the divisor 65536, written as 0.
  rest_activity_ = audio::Activity();
  at_rest_ = rest_ns_ != 0 && rest_activity_ == activity && TimerDivisor() == 0;
  if (at_rest_) return rest_ns_;
  return wake_ns > after ? std::min(wake_ns - after, TICK_SLEEP_MAX_NS) : 0;
}

bool AudioFeed::AtRest() const {
  return at_rest_ && (!HaveDevice() || stream_stopped_) && audio::Activity() == rest_activity_ &&
         TimerDivisor() == 0;
}

void AudioFeed::StopStream() {
  const std::uint64_t seen = quiet_activity_;
  ArmWake();
  // Closed, not paused: a paused device may still hand silence to the sound server at every
  // buffer. Closing waits for a callback under way.
  device_->Close();
  stream_open_ = false;
  // The stream goes on from where the device left it, in real time.
  stopped_sample_ = audio::RenderedSamples();
  stopped_ns_ = now_ns_();
  cb_end_sample_ = stopped_sample_;
  cb_ns_ = stopped_ns_;
  stream_stopped_ = true;
  if (trace_.On()) trace_.Line("stream stop %llu", static_cast<unsigned long long>(MonoNs()));
  // Something written after the callback's last look starts it again at once.
  if (audio::Activity() != seen) {
    audio::DisarmQuietWake();
    std::lock_guard<std::mutex> lock(tick_mutex_);
    start_request_ = true;
    Notify();
  }
}

void AudioFeed::ArmWake() {
  audio::ArmQuietWake([this] {
    std::lock_guard<std::mutex> lock(tick_mutex_);
    start_request_ = true;
    Notify();
  });
}

void AudioFeed::StartStream() {
  audio::DisarmQuietWake();
  RenderToNow();
  at_rest_ = false;
  quiet_buffers_ = 0;
  quiet_activity_ = audio::Activity();
  stream_stopped_ = false;
  // Until the first callback, the main flow's changes fall at the present.
  cb_end_sample_ = audio::RenderedSamples();
  cb_ns_ = now_ns_();
  if (!device_->Open(*this)) {
    // The device is gone: the tick goes on here, and the next activity tries again.
    std::fprintf(stderr, "milim: the audio device did not open again (%s)\n",
                 device_->Error().c_str());
    stream_stopped_ = true;
    stopped_sample_ = audio::RenderedSamples();
    stopped_ns_ = now_ns_();
    ArmWake();
    return;
  }
  stream_open_ = true;
  if (trace_.On()) trace_.Line("stream start %llu", static_cast<unsigned long long>(MonoNs()));
}

void AudioFeed::StopTickThread() {
  if (!ticking_) return;
  ticking_ = false;
  if (tick_thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(tick_mutex_);
      tick_stop_ = true;
    }
    tick_cv_.notify_all();
    tick_thread_.join();
  }
  audio::SetTimerChangedHook(nullptr);
}

}  // namespace milim::platform
