// SIGINT and SIGTERM end the program in order: the handler only raises a flag, and the next
// look at the keyboard or the next delay halts with exit code 0.
#include <atomic>
#include <csignal>

#include "platform/machine.h"
#include "platform/platform.h"

namespace milim::platform {

namespace {
volatile std::sig_atomic_t g_termination_requested = 0;
std::atomic<bool> g_installed{false};

extern "C" void OnTerminationSignal(int) {
  g_termination_requested = 1;
}
}  // namespace

void InstallTerminationSignals() {
  if (g_installed.exchange(true)) return;
  struct sigaction sa {};
  sa.sa_handler = OnTerminationSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

void CheckTermination() {
  if (g_termination_requested == 0) return;
  g_termination_requested = 0;  // once: the exit procedures may still look and wait
  Halt(0);
}

}  // namespace milim::platform
