// The machine's own backend: the virtual clock and the sound rendered up to it.
#include "platform/virtual_clock.h"

#include <algorithm>

#include "platform/audio_engine.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace milim::platform {

namespace {

// Uses the same fine-unit conversion as NowNs does inside a tick, so both give times on one scale.
std::uint64_t SamplesToNs(std::uint64_t samples) {
  return audio::FineToNs(samples * audio::FINE_PER_SAMPLE);
}

}  // namespace

void VirtualClockBackend::OnInstalled() {
  SetStartTimeOfDay(start_time_of_day_);
  SetMouseDriverPresent(mouse_driver_);
}

void VirtualClockBackend::OnInputPoll(bool idle) {
  (void)idle;
  Halt(EXIT_SCRIPT_DONE);
}

void VirtualClockBackend::OnDelay(std::uint32_t ms) {
  // Widened before the multiplication: from 4295 ms on, the product no longer fits 32 bits.
  Advance(now_ + std::uint64_t{ms} * 1000000u, true);
  ActOnStop();
}

// Advance moves now_ only once its rendering ends, so during a tick now_ still holds the time
// before the wait.
std::uint64_t VirtualClockBackend::NowNs() const {
  // Inside a tick the clock stands at the tick's own time.
  return audio::InInterrupt() ? audio::FineToNs(audio::InterruptFine()) : now_;
}

void VirtualClockBackend::Advance(std::uint64_t to, bool may_stop) {
  if (to <= now_) return;
  const std::uint64_t target = audio::NsToSamples(to);
  std::uint64_t done = audio::RenderedSamples();
  while (done < target) {
    if (may_stop && TerminationPending()) {
      // The clock may already stand past the last whole sample; the max keeps an early stop from
      // turning it back.
      now_ = std::max(now_, SamplesToNs(done));
      return;
    }
    const int n = static_cast<int>(std::min<std::uint64_t>(RENDER_CHUNK, target - done));
    std::int16_t* out = RenderTarget(n);
    audio::Render(out, n);
    done += static_cast<std::uint64_t>(n);
    // Rendered comes first in the test so that it gets each chunk, even when may_stop is false.
    if (!Rendered(out, n) && may_stop) {
      now_ = std::max(now_, SamplesToNs(done));
      return;
    }
  }
  // Set even when no new sample was due, so the short steps of port accesses add up.
  now_ = to;
}

void VirtualClockBackend::ActOnStop() {
  CheckTermination();
}

}  // namespace milim::platform
