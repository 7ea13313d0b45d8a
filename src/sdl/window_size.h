// The window's size at the start: 320x240 times a whole scale, the largest that fits the
// screen's usable area (the screen less its panels) with the window manager's frame around it.
// Knows nothing of the window system: the window backend hands it the usable area.
#pragma once

namespace milim::platform {

// The scale a window opens at when none is asked for, on a screen where it fits.
inline constexpr int DEFAULT_WINDOW_SCALE = 3;
// Room kept for the window manager's frame (title bar and borders), which is not known before
// the window is shown: wider than the frames of the common desktops.
inline constexpr int FRAME_ALLOWANCE_W = 16;
inline constexpr int FRAME_ALLOWANCE_H = 48;

struct WindowScale {
  int scale = DEFAULT_WINDOW_SCALE;
  bool reduced = false;  // a scale asked for was too large for the screen
};

// The scale `asked` (0: none asked, the largest up to DEFAULT_WINDOW_SCALE), brought down
// until a window of 320x240 times it, with a frame, fits a usable area of usable_w x usable_h;
// never below 1. A usable area that is not known (0 or less) leaves the scale as asked.
WindowScale ChooseWindowScale(int asked, int usable_w, int usable_h);

}  // namespace milim::platform
