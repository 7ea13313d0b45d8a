// A window program for the measuring scripts in bench/: the platform's waits as the game uses
// them, without the game. Says "ready" on standard output once its first frame is shown.
//
//   perf_probe wait [--melody]   waits for keys in a busy KeyPressed loop (with --melody, the
//                                melody plays on the emulated FM card); each key moves a bar
//                                down the screen; m starts the melody, n stops it; Esc ends
//   perf_probe delays ROUNDS     Delay for a set of lengths ROUNDS times, then a message shown
//                                for Delay(1000) and erased, and ends
//
// Run it with MILIM_TRACE=FILE to get the timestamps the scripts read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "sdl/sdl_backend.h"
#include "sound/sound_mode.h"
#include "sound/soundb.h"

using namespace milim::platform;

namespace {

void Band(int y, int rows, std::uint8_t colour) {
  std::memset(FrameBuffer() + y * SCREEN_WIDTH, colour,
              static_cast<std::size_t>(rows) * SCREEN_WIDTH);
}

void Screen() {
  BiosSetVideoMode(MODE_GRAPHICS_13H);
  std::uint8_t* fb = FrameBuffer();
  for (int y = 0; y < SCREEN_HEIGHT; ++y)
    for (int x = 0; x < SCREEN_WIDTH; ++x)
      fb[y * SCREEN_WIDTH + x] = static_cast<std::uint8_t>((x / 8 + (y / 8) * 3) % 16);
}

void Ready() {
  Delay(1);  // presents
  std::printf("ready\n");
  std::fflush(stdout);
}

void Wait(bool melody) {
  if (melody) milim::INIT_MELODY(milim::MANGINA1);
  int bar = 0;
  for (;;) {
    while (!KeyPressed()) {
    }
    const std::uint8_t key = ReadKey();
    if (key == 0) {
      ReadKey();
    } else if (key == 27) {
      return;
    } else if (key == 'm') {
      milim::INIT_MELODY(milim::MANGINA1);
    } else if (key == 'n') {
      milim::NO_MUSIC();
    }
    // A cursor's worth of change: the old bar back to the pattern's row colour, a new one.
    Band(bar * 10 + 5, 8, 1);
    bar = (bar + 1) % 18;
    Band(bar * 10 + 5, 8, 14);
  }
}

void Delays(int rounds) {
  static const std::uint32_t kLengths[] = {1, 2, 3, 5, 10, 15, 20, 33, 50, 100, 250};
  for (int r = 0; r < rounds; ++r)
    for (std::uint32_t ms : kLengths) Delay(ms);
  // A message at the bottom, shown for a second and erased, as the exercises show theirs.
  Band(185, 10, 15);
  Delay(1000);
  Band(185, 10, 1);
  Delay(100);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "wait";
  const bool melody = argc > 2 && std::strcmp(argv[2], "--melody") == 0;
  milim::SetSoundMode(milim::SoundMode::kFm);  // the card is there, as in the game
  WindowOptions options;
  if (!InstallSdlBackend(options)) return 1;
  return RunProgram([&] {
    milim::SoundbStartup();
    Screen();
    Ready();
    if (mode == "delays") {
      Delays(argc > 2 ? std::atoi(argv[2]) : 10);
    } else {
      Wait(melody);
    }
  });
}
