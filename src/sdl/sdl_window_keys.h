// Keys the window keeps for itself: they change the window, its colours, the points drawn or
// the sound and never reach the program's keyboard buffer.
//
//   Alt+Enter, F11   desktop fullscreen on and off (the picture stays 4:3, letterboxed)
//   F12              the listener's mute on and off
//   F10              the high-contrast view on and off (contrast.h)
//   F9               the full-pointing view on and off (points_view.h), from the next screen
//
// With the environment variable MILIM_TRACE_WINDOW_KEYS set, each action writes one line on
// standard error (for the window tests).
#pragma once

#include <SDL.h>

namespace milim::platform {

// Acts on a key press meant for the window; true when the key was the window's (auto-repeats of
// it included, which do nothing), so that the caller passes it no further.
bool HandleWindowKey(SDL_Window* window, const SDL_KeyboardEvent& key);

}  // namespace milim::platform
