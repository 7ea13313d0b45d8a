// The measuring scripts' trace (bench/): off unless the environment variable MILIM_TRACE names a
// file. Times are nanoseconds of the monotonic clock, comparable across processes.
//
// The window backend writes one line per key, present, Delay and audio buffer:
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
//
// The headless backend writes a summary when the run ends, in program time:
//   event  NAME NUMBER COUNT                how often a marked point came
//   end    T                                the program time the run covered
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>

namespace milim::platform {

// Nanoseconds on the monotonic clock (the trace's time base).
std::uint64_t MonoNs();

// The trace file, opened (and emptied) when the object is made; lines from the main flow and
// the audio thread are each written whole.
class Trace {
 public:
  Trace();
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  bool On() const { return file_ != nullptr; }
  // One line, printf-style; the line break is added.
  [[gnu::format(printf, 2, 3)]] void Line(const char* format, ...);

 private:
  std::FILE* file_ = nullptr;
  std::mutex mutex_;
  int unflushed_ = 0;
};

}  // namespace milim::platform
