// SIGINT, SIGTERM and SIGHUP end the program in order: the handler only notes the signal, and
// the next look at the keyboard or the next delay halts with 128 + its number. A signal that
// was ignored when the program started (nohup, a background job) stays ignored.
#include <atomic>
#include <csignal>

#include "platform/machine.h"
#include "platform/platform.h"

namespace milim::platform {

namespace {
volatile std::sig_atomic_t g_pending = 0;  // the signal not yet acted on
int g_ended_by = 0;                        // the signal the program was ended by
std::atomic<bool> g_installed{false};

extern "C" void OnTerminationSignal(int sig) {
  g_pending = sig;
}
}  // namespace

void InstallTerminationSignals() {
  if (g_installed.exchange(true)) return;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = OnTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
}

bool TerminationPending() {
  return g_pending != 0;
}

void CheckTermination() {
  const int sig = g_pending;
  if (sig == 0) return;
  g_pending = 0;  // once: the exit procedures may still look and wait
  g_ended_by = sig;
  Halt(128 + sig);
}

int TerminationSignal() {
  return g_ended_by != 0 ? g_ended_by : static_cast<int>(g_pending);
}

void ResetTermination() {
  g_pending = 0;
  g_ended_by = 0;
}

}  // namespace milim::platform
