// A tiny program for the window smoke test: opens the window, shows a known pattern, says
// "ready" on standard output once it has been presented, and waits for keys until it is
// closed or sent SIGTERM.
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "sdl/sdl_backend.h"

using namespace milim::platform;

// D-Bus and the GL and sound drivers that SDL loads keep a few allocations for the life of the
// process, which SDL cannot give back: leak checks stay off for this probe (address checks stay
// on; the headless tests check leaks in full).
extern "C" int __lsan_is_turned_off() { return 1; }

int main() {
  WindowOptions options;
  if (!InstallSdlBackend(options)) return 1;
  return RunProgram([] {
    BiosSetVideoMode(MODE_GRAPHICS_13H);
    std::uint8_t* fb = FrameBuffer();
    // 8x8 blocks in the sixteen BIOS colours, one white dot on black at (100, 50).
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
      for (int x = 0; x < SCREEN_WIDTH; ++x)
        fb[y * SCREEN_WIDTH + x] = static_cast<std::uint8_t>((x / 8 + (y / 8) * 3) % 16);
    for (int y = 40; y < 61; ++y) std::memset(fb + y * SCREEN_WIDTH + 90, 0, 21);
    fb[50 * SCREEN_WIDTH + 100] = 15;
    Delay(1);  // presents
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) ReadKey();
  });
}
