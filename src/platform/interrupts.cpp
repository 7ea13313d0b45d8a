// The interrupt lock: "interrupts disabled" for the main flow and the audio engine alike.
#include <mutex>

#include "platform/audio_engine.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace milim::platform {

namespace {
std::recursive_mutex g_interrupt_lock;
thread_local int t_depth = 0;
}  // namespace

void DisableInterrupts() {
  g_interrupt_lock.lock();
  ++t_depth;
}

void EnableInterrupts() {
  if (t_depth == 0) return;
  --t_depth;
  const bool reenabled = t_depth == 0;
  g_interrupt_lock.unlock();
  // A tick that fell due while this thread held the lock runs now, as a pending IRQ would.
  if (reenabled) audio::RunPendingTick();
}

int InterruptDepth() {
  return t_depth;
}

void ReleaseInterrupts() {
  while (t_depth > 0) {
    --t_depth;
    g_interrupt_lock.unlock();
  }
}

}  // namespace milim::platform
