// The backend in place, and its replacement.
#include "platform/backend.h"

#include <cstdlib>

#include "platform/audio_engine.h"
#include "platform/platform.h"
#include "platform/virtual_clock.h"

namespace milim::platform {

namespace {
std::unique_ptr<Backend> g_backend;
}  // namespace

void EndBackend() {
  g_backend.reset();
}

void InstallBackend(std::unique_ptr<Backend> backend) {
  // A window's audio threads render with the audio engine and the machine until the backend
  // ends: at exit it ends first, before the static objects (made before this call) it uses.
  static const bool ends_at_exit = std::atexit(EndBackend) == 0;
  (void)ends_at_exit;
  g_backend.reset();  // a window backend stops its audio thread here
  audio::SetMainFlowClock(nullptr);
  audio::RestartTimeline();
  g_backend = std::move(backend);
  if (g_backend) g_backend->OnInstalled();
}

Backend& CurrentBackend() {
  if (!g_backend) InstallBackend(std::make_unique<VirtualClockBackend>());
  return *g_backend;
}

void TraceEvent(const char* name, int number) {
  CurrentBackend().OnProgramEvent(name, number);
}

void MenuShown(int lines) {
  CurrentBackend().OnMenu(lines);
}

}  // namespace milim::platform
