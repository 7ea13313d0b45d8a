// The audio engine's output on an audio device, and the timer tick in real time whenever no
// device callback runs it: with no device at all, and while the device's stream is closed
// because all is quiet (a stream kept running for silence costs the sound server's client a
// wake-up per buffer).
//
// Threads: the device calls Fill from its own thread; the feed's tick thread closes and
// reopens the device's stream and, while it is closed, renders the stream silently up to the
// present; the main flow starts and stops the feed. The audio engine takes the interrupt lock
// for every render, so the main flow's changes land between buffers.
//
// Without threads (a browser), the backend plays the tick thread's part: it calls Service
// whenever the feed's wake asks for it and when the time Service returned has come.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/trace.h"

namespace milim::platform {

// An audio device as the feed drives it: 16-bit mono at AUDIO_RATE.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Opens the device's stream and lets it play: from then on the device calls Fill of `feed`
  // from its own thread. False when the stream does not open.
  virtual bool Open(class AudioFeed& feed) = 0;
  // Closes the stream; waits for a callback under way.
  virtual void Close() = 0;
  // Why the last Open failed.
  virtual std::string Error() const = 0;
};

class AudioFeed {
 public:
  // `now_ns` is the backend's clock; the trace gets the audio and tick lines. With a `wake`,
  // the feed starts no thread: `wake` says that Service should run soon (it may only signal:
  // it is called under the feed's lock and the interrupt lock, and must not call Service).
  AudioFeed(std::function<std::uint64_t()> now_ns, Trace& trace,
            std::function<void()> wake = nullptr);
  ~AudioFeed();
  AudioFeed(const AudioFeed&) = delete;
  AudioFeed& operator=(const AudioFeed&) = delete;

  // Plays the sound on `device`, or runs the tick alone when it is null or does not open
  // (false, after one line on standard error). Starts the tick thread. Called once.
  bool Start(AudioDevice* device);
  // Stops the tick thread and closes the device's stream (the destructor does it too).
  void Stop();
  // Whether a device plays the sound (its stream may be closed for quiet).
  bool HaveDevice() const { return device_ != nullptr; }

  // The device's callback: renders the next n samples into `samples`.
  void Fill(std::int16_t* samples, int n);

  // Without a thread: one pass of the tick thread's loop (the stream closed or reopened as
  // asked; while no device plays, the tick run silently up to the present). Returns the
  // nanoseconds until the next pass is due; none while the device plays (the wake tells).
  std::optional<std::uint64_t> Service();

  // Without a thread: while no device plays and the tick, at its standard rate, makes nothing
  // that may be heard, passes may come this far apart, each running every tick due since the
  // last (0, the default: every tick in real time). A backend that rests so runs a pass
  // (Service) before the program goes on from a wait, so that the program sees every tick due.
  void SetRestInterval(std::uint64_t ns) { rest_ns_ = ns; }
  // Whether the tick is at rest: the last pass found it so, and nothing that may be heard has
  // been done since, nor the tick reprogrammed.
  bool AtRest() const;

 private:
  int NoteQuiet(const std::int16_t* samples, int n);
  void Notify();
  std::uint64_t Pass();
  void StartTickThread();
  void StopTickThread();
  std::uint64_t RenderToNow();
  void StopStream();
  void StartStream();
  void ArmWake();

  std::function<std::uint64_t()> now_ns_;
  Trace& trace_;
  std::function<void()> wake_;     // set: no tick thread
  bool ticking_ = false;           // started and not yet stopped
  AudioDevice* device_ = nullptr;  // after the start, the tick thread's
  bool stream_open_ = false;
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
  // Device callback only (and the tick thread while the stream is stopped).
  int quiet_buffers_ = 0;
  std::uint64_t quiet_activity_ = 0;
  // Without a thread: the rest interval, and whether (and at which activity) the last pass
  // found the tick at rest.
  std::uint64_t rest_ns_ = 0;
  bool at_rest_ = false;
  std::uint64_t rest_activity_ = 0;
};

}  // namespace milim::platform
