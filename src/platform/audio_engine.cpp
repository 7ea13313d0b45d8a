// The audio engine: speaker square wave and direct speaker writes, queued one-bit streams, the
// FM source, volume; and the timer tick, run at exact positions of the sample stream.
#include "platform/audio_engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <vector>

#include "platform/machine.h"

namespace milim::platform::audio {

namespace {

using u128 = unsigned __int128;

// Full speaker level; the one-bit output is centred by a DC blocker, as the cone is. The
// speaker's tones (a square wave) at this level are as loud as the FM card's melody: about the
// same RMS.
constexpr double SPEAKER_LEVEL = 2300.0;
// The voice clips' level. Their bits trace speech, whose mean level lies far below a square
// wave's, so they are given more to sound as loud as the tones.
constexpr double VOICE_LEVEL = 5500.0;
// Part of the last output carried into the next sample: a steady input fades to half in about 138
// samples.
constexpr double DC_POLE = 0.995;

struct Event {
  std::uint64_t at;
  SpeakerState state;
  bool restart;
};

struct Stream {
  std::uint64_t start, end;
  std::uint64_t rate;
  std::size_t count;
  std::vector<std::uint8_t> bits;  // packed, bit 0 of byte 0 first
  // Each edge is worked out from start rather than by adding bit lengths, so rounding never builds
  // up. Bit k ends exactly where bit k + 1 begins.
  std::uint64_t Boundary(std::uint64_t k) const {
    return start + static_cast<std::uint64_t>((u128{k} * FINE_PER_SECOND) / rate);
  }
  bool High(std::uint64_t k) const { return (bits[k >> 3] >> (k & 7)) & 1; }
};

struct Engine {
  std::uint64_t pos = 0;  // samples rendered
  std::uint32_t c0_divisor = 65536;
  std::uint64_t next_tick = std::uint64_t{65536} * FINE_PER_CLOCK;
  // Speaker as the renderer has reached it, and the changes still ahead of it.
  SpeakerState speaker;
  std::uint64_t c2_origin = 0;
  // Ordered by time, which PushEvent ensures; the renderer reads from the front and stops at the
  // first event not yet due.
  std::deque<Event> events;
  std::uint64_t last_event = 0;
  std::deque<Stream> streams;
  AudioSource* fm = nullptr;
  int volume = 100;
  bool muted = false;       // the program's own silence (sound off)
  bool user_muted = false;  // the listener's mute key
  double dc_in = 0, dc_out = 0;
  std::vector<std::int32_t> mix;
};

// The helpers in this namespace take no lock of their own and rely on a caller that holds
// InterruptsOff.
Engine g;
std::atomic<std::uint64_t> g_ticks{0};
std::atomic<bool> g_tick_pending{false};
std::function<std::uint64_t()> g_main_clock;
std::function<void()> g_timer_changed;
std::atomic<std::uint64_t> g_activity{0};
std::atomic<bool> g_wake_armed{false};
std::function<void()> g_quiet_wake;
// Per thread, so a tick running on the audio thread does not make the main flow look like
// interrupt code.
thread_local bool t_in_interrupt = false;
thread_local std::uint64_t t_interrupt_fine = 0;

std::uint64_t Period(std::uint32_t divisor) {
  return std::uint64_t{divisor} * FINE_PER_CLOCK;
}

// Time the speaker output is high within [a, b), in fine units.
std::uint64_t SpeakerHigh(const SpeakerState& s, std::uint64_t origin, std::uint64_t a,
                          std::uint64_t b) {
  if (b <= a || !(s.port61 & 2)) return 0;
  // Speaker = data bit AND counter 2's output; with the gate closed (or no count in mode 3)
  // that output stays high.
  if (!(s.port61 & 1) || !s.c2_counting || s.c2_mode != 3) return b - a;
  const std::uint64_t period = Period(s.c2_divisor);
  const std::uint64_t high = Period((s.c2_divisor + 1) / 2);
  // High time from the counter's restart up to t: whole periods, then the part of the current one,
  // which starts high. With divisor 3 the output is high for 2 clocks of every 3, so t = 7 clocks
  // gives 2 * 2 + 1 = 5. Both ends must lie at or after origin, or the unsigned differences wrap.
  auto integral = [&](std::uint64_t t) { return (t / period) * high + std::min(t % period, high); };
  return integral(b - origin) - integral(a - origin);
}

std::uint64_t StreamsHigh(std::uint64_t a, std::uint64_t b) {
  std::uint64_t total = 0;
  for (const Stream& st : g.streams) {
    if (st.start >= b || st.end <= a) continue;
    const std::uint64_t from = std::max(a, st.start);
    // Jumps to the bit under way at from instead of scanning from the first. Because edges are
    // rounded down, this bit may already end at from; the hi > lo test below then adds nothing for
    // it.
    std::uint64_t k =
        static_cast<std::uint64_t>((u128{from - st.start} * st.rate) / FINE_PER_SECOND);
    for (; k < st.count; ++k) {
      const std::uint64_t lo = std::max(a, st.Boundary(k));
      if (lo >= b) break;
      const std::uint64_t hi = std::min(b, st.Boundary(k + 1));
      if (st.High(k) && hi > lo) total += hi - lo;
    }
  }
  // Overlapping streams add up, so the total can exceed b - a; RenderChunk caps it at one full
  // sample.
  return total;
}

void ApplyEvent(const Event& e) {
  g.speaker = e.state;
  if (e.restart) g.c2_origin = e.at;
}

// The caller passes the end of the chunk just rendered, since a stream ending by then cannot reach
// a later sample.
void DropFinishedStreams(std::uint64_t upto) {
  std::erase_if(g.streams, [upto](const Stream& st) { return st.end <= upto; });
}

// Puts the old values back on exit, also when a handler throws, so nested interrupt work returns
// to the outer tick's time.
struct InterruptScope {
  bool saved_flag;
  std::uint64_t saved_fine;
  explicit InterruptScope(std::uint64_t fine)
      : saved_flag(t_in_interrupt), saved_fine(t_interrupt_fine) {
    t_in_interrupt = true;
    t_interrupt_fine = fine;
  }
  ~InterruptScope() {
    t_in_interrupt = saved_flag;
    t_interrupt_fine = saved_fine;
  }
};

void FireTick(std::uint64_t at) {
  InterruptScope scope(at);
  // Counted before the handler runs, so the handler already sees this tick, and counted even when
  // no handler is installed.
  ++g_ticks;
  if (InterruptHandler h = machine().vectors[0x1C]) h();
}

void RenderChunk(std::int16_t* out, int m) {
  const std::uint64_t begin = g.pos * FINE_PER_SAMPLE;
  const std::uint64_t end = (g.pos + static_cast<std::uint64_t>(m)) * FINE_PER_SAMPLE;
  // Silent running still applies speaker changes and drops old streams, but the FM source is not
  // called and the DC blocker stays as it was.
  if (out == nullptr) {
    while (!g.events.empty() && g.events.front().at < end) {
      ApplyEvent(g.events.front());
      g.events.pop_front();
    }
    DropFinishedStreams(end);
    return;
  }
  g.mix.assign(static_cast<std::size_t>(m), 0);
  if (g.fm != nullptr) {
    InterruptScope scope(begin);
    g.fm->Mix(g.mix.data(), m);
  }
  const double gain = g.muted || g.user_muted ? 0.0 : g.volume / 100.0;
  for (int i = 0; i < m; ++i) {
    const std::uint64_t a = begin + static_cast<std::uint64_t>(i) * FINE_PER_SAMPLE;
    const std::uint64_t b = a + FINE_PER_SAMPLE;
    std::uint64_t high = 0, cur = a;
    while (!g.events.empty() && g.events.front().at < b) {
      const Event& e = g.events.front();
      // Splits the sample at each change, so a pulse shorter than a sample still counts by its
      // length. A change dated before this point takes effect here.
      const std::uint64_t at = std::max(cur, e.at);
      high += SpeakerHigh(g.speaker, g.c2_origin, cur, at);
      cur = at;
      ApplyEvent(e);
      g.events.pop_front();
    }
    high += SpeakerHigh(g.speaker, g.c2_origin, cur, b);
    const std::uint64_t voice = g.streams.empty() ? 0 : StreamsHigh(a, b);
    const double x =
        std::min(1.0, static_cast<double>(high) / FINE_PER_SAMPLE) * SPEAKER_LEVEL +
        std::min(1.0, static_cast<double>(voice) / FINE_PER_SAMPLE) * VOICE_LEVEL;
    // Uses the previous input, so dc_in may be replaced only after this line.
    g.dc_out = x - g.dc_in + DC_POLE * g.dc_out;
    g.dc_in = x;
    const double v = (g.mix[static_cast<std::size_t>(i)] + g.dc_out) * gain;
    out[i] = static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
  }
  DropFinishedStreams(end);
}

void PushEvent(const SpeakerState& state, bool restart) {
  // A change dated earlier than the last one queued is moved up to it: 1000 after 1200 becomes
  // 1200. Otherwise it would wait behind a later event and break the order.
  const std::uint64_t at = std::max(EventTime(), g.last_event);
  g.last_event = at;
  g.events.push_back(Event{at, state, restart});
}

}  // namespace

std::uint64_t NsToFine(std::uint64_t ns) {
  return static_cast<std::uint64_t>((u128{ns} * FINE_PER_SECOND) / 1000000000u);
}
std::uint64_t FineToNs(std::uint64_t fine) {
  // Rounding up means that a sleeper woken at this time has reached the fine time: NsToFine of the
  // result is never below fine.
  return static_cast<std::uint64_t>((u128{fine} * 1000000000u + FINE_PER_SECOND - 1) /
                                    FINE_PER_SECOND);
}
std::uint64_t NsToSamples(std::uint64_t ns) {
  return static_cast<std::uint64_t>((u128{ns} * AUDIO_RATE) / 1000000000u);
}

void Reset() {
  InterruptsOff off;
  // Also drops the FM source, volume and mutes; the clock, the hooks and the activity count stay.
  g = Engine{};
  g_ticks = 0;
  g_tick_pending = false;
}

void RestartTimeline() {
  InterruptsOff off;
  // Settle every change already made; the stream then starts afresh at 0.
  while (!g.events.empty()) {
    ApplyEvent(g.events.front());
    g.events.pop_front();
  }
  g.streams.clear();
  g.pos = 0;
  g.last_event = 0;
  // The position restarts at 0, so an old origin would lie ahead of it and wrap the subtraction in
  // SpeakerHigh.
  g.c2_origin = 0;
  g.next_tick = Period(g.c0_divisor);
  g_tick_pending = false;
  g.dc_in = g.dc_out = 0;
  g_ticks = 0;
}

void Render(std::int16_t* out, int n) {
  // Read before the lock below, so that it shows the caller's state and not this function's own
  // lock.
  const bool hold_ticks = InterruptDepth() > 0;
  InterruptsOff off;
  while (n > 0) {
    const std::uint64_t sample_end = (g.pos + 1) * FINE_PER_SAMPLE;
    while (g.next_tick < sample_end) {
      const std::uint64_t at = std::max(g.next_tick, g.pos * FINE_PER_SAMPLE);
      // Moved on before the handler runs, because the handler may reprogram the rate; adding
      // afterwards would push the new tick a period too far.
      g.next_tick += Period(g.c0_divisor);
      if (hold_ticks) {
        g_tick_pending = true;  // the interrupt controller keeps one request; later ones are lost
      } else {
        FireTick(at);
      }
    }
    // The chunk stops before the sample that holds the next tick. With 10 units a sample, pos 5
    // and next_tick 87, samples 5 to 7 are rendered, then the tick fires before sample 8.
    const std::uint64_t tick_sample = g.next_tick / FINE_PER_SAMPLE;
    const int m = static_cast<int>(std::min<std::uint64_t>(
        static_cast<std::uint64_t>(n), std::max<std::uint64_t>(1, tick_sample - g.pos)));
    RenderChunk(out, m);
    if (out != nullptr) out += m;
    n -= m;
    g.pos += static_cast<std::uint64_t>(m);
  }
}

std::uint64_t RenderedSamples() {
  InterruptsOff off;
  return g.pos;
}

std::uint64_t EventTime() {
  if (t_in_interrupt) return t_interrupt_fine;
  const std::uint64_t now = g_main_clock ? g_main_clock() : NsToFine(ProgramTimeNs());
  // Samples already rendered cannot change, so the result is never earlier than the render
  // position.
  return std::max(now, g.pos * FINE_PER_SAMPLE);
}

void SetMainFlowClock(std::function<std::uint64_t()> clock) {
  InterruptsOff off;
  g_main_clock = std::move(clock);
}

bool InInterrupt() {
  return t_in_interrupt;
}
std::uint64_t InterruptFine() {
  return t_interrupt_fine;
}

void SpeakerChanged(const SpeakerState& state, bool restart_counter2) {
  InterruptsOff off;
  PushEvent(state, restart_counter2);
}

void Counter0Reloaded(std::uint32_t divisor) {
  InterruptsOff off;
  g.c0_divisor = divisor == 0 ? 65536 : divisor;
  // The count starts afresh from now and the tick that was due is dropped. The hook runs under the
  // interrupt lock.
  g.next_tick = EventTime() + Period(g.c0_divisor);
  if (g_timer_changed) g_timer_changed();
}

std::uint64_t NextTickFine() {
  InterruptsOff off;
  return g.next_tick;
}

void SetTimerChangedHook(std::function<void()> hook) {
  InterruptsOff off;
  g_timer_changed = std::move(hook);
}

void RunPendingTick() {
  if (InterruptDepth() > 0 || !g_tick_pending) return;
  InterruptsOff off;
  // Another thread may have taken the tick since the first test; the exchange lets just one run
  // it.
  if (!g_tick_pending.exchange(false)) return;
  FireTick(EventTime());
}

void SetFm(AudioSource* source) {
  InterruptsOff off;
  // Not owned: the source must live until it is replaced or Reset is called.
  g.fm = source;
  NoteActivity();
}

std::uint64_t Activity() {
  return g_activity.load();
}

void NoteActivity() {
  ++g_activity;
  // The plain load keeps the usual unarmed case cheap; the exchange gives one wake per arming,
  // however many threads arrive.
  if (g_wake_armed.load(std::memory_order_relaxed) && g_wake_armed.exchange(false)) {
    InterruptsOff off;
    if (g_quiet_wake) g_quiet_wake();
  }
}

void ArmQuietWake(std::function<void()> wake) {
  InterruptsOff off;
  g_quiet_wake = std::move(wake);
  g_wake_armed = true;
}

void DisarmQuietWake() {
  InterruptsOff off;
  // A caller that already took the flag but still waits for the lock then finds no wake to call.
  g_wake_armed = false;
  g_quiet_wake = nullptr;
}

std::uint32_t QueueBits(const std::uint8_t* bits, std::size_t count, int rate) {
  if (bits == nullptr || count == 0 || rate <= 0) return 0;
  InterruptsOff off;
  Stream st;
  // Starts at once, without waiting for earlier streams to end.
  st.start = EventTime();
  st.rate = static_cast<std::uint64_t>(rate);
  st.count = count;
  st.bits.assign(bits, bits + (count + 7) / 8);
  st.end = st.Boundary(count);
  g.streams.push_back(std::move(st));
  NoteActivity();
  // Playing time in milliseconds, rounded up: 100 bits at 8000 a second last 12.5 and give 13.
  return static_cast<std::uint32_t>(
      (std::uint64_t{count} * 1000 + static_cast<std::uint64_t>(rate) - 1) /
      static_cast<std::uint64_t>(rate));
}

void SetVolumePercent(int percent) {
  InterruptsOff off;
  g.volume = std::clamp(percent, 0, 100);
}

void SetMute(bool muted) {
  InterruptsOff off;
  g.muted = muted;
}

void SetUserMute(bool muted) {
  InterruptsOff off;
  g.user_muted = muted;
}

bool UserMuted() {
  InterruptsOff off;
  return g.user_muted;
}

bool Heard() {
  InterruptsOff off;
  return !g.muted && !g.user_muted;
}

// Ticks lost while interrupts were disabled are not counted; a held one counts when it runs.
std::uint64_t TicksElapsed() {
  return g_ticks;
}

}  // namespace milim::platform::audio
