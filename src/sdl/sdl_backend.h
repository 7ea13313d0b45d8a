// The window backend: an SDL2 window with the frame scaled to it, the window's keys and mouse,
// and the sound on an audio device (or the tick alone in real time without one).
#pragma once

namespace milim::platform {

struct WindowOptions {
  int scale = 0;  // window size as a multiple of 320x240; 0: the largest up to 3 that fits
  bool fullscreen = false;
  bool integer_scaling = false;
};

// False, after one line on standard error, when there is no display.
bool InstallSdlBackend(const WindowOptions& options);

// Whether the window's display went away during the run. The program then ends as if halted
// with EXIT_NO_DISPLAY (backend.h), and the window is left alone: nothing more is asked of the
// display.
bool WindowDisplayLost();

}  // namespace milim::platform
