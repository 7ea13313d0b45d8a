// The window's own keys: fullscreen, mute, the high-contrast view and the full-pointing view.
#include "sdl/sdl_window_keys.h"

#include <cstdio>
#include <cstdlib>

#include "platform/audio_engine.h"
#include "platform/contrast.h"
#include "platform/points_view.h"

namespace milim::platform {

namespace {

enum class WindowKeyAction {
  kNone,
  kToggleFullscreen,
  kToggleMute,
  kToggleContrast,
  kTogglePoints
};

bool Tracing() {
  static const bool on = std::getenv("MILIM_TRACE_WINDOW_KEYS") != nullptr;
  return on;
}

void ToggleFullscreen(SDL_Window* window) {
  const bool on = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  // Desktop fullscreen keeps the screen's mode; the picture is letterboxed inside it.
  if (SDL_SetWindowFullscreen(window, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    std::fprintf(stderr, "milim: cannot switch fullscreen: %s\n", SDL_GetError());
    return;
  }
  if (Tracing()) std::fprintf(stderr, "milim: window key: fullscreen %s\n", on ? "off" : "on");
}

void ToggleMute() {
  audio::SetUserMute(!audio::UserMuted());
  if (Tracing())
    std::fprintf(stderr, "milim: window key: mute %s, sound %s\n",
                 audio::UserMuted() ? "on" : "off", audio::Heard() ? "heard" : "silent");
}

// The next look for input shows the frame in the other palette.
void ToggleContrast() {
  SetHighContrast(!HighContrast());
  if (Tracing())
    std::fprintf(stderr, "milim: window key: contrast %s\n", HighContrast() ? "high" : "normal");
}

// The next screen the exercise loads is drawn in the other view; the one shown stays as it is.
void TogglePoints() {
  SetFullPoints(!FullPoints());
  if (Tracing())
    std::fprintf(stderr, "milim: window key: points %s\n", FullPoints() ? "full" : "default");
}

WindowKeyAction WindowKeyFor(const SDL_Keysym& key) {
  const bool alt = (key.mod & KMOD_ALT) != 0;
  switch (key.sym) {
    case SDLK_F11:
      return WindowKeyAction::kToggleFullscreen;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return alt ? WindowKeyAction::kToggleFullscreen : WindowKeyAction::kNone;
    case SDLK_F12:
      return WindowKeyAction::kToggleMute;
    case SDLK_F10:
      return WindowKeyAction::kToggleContrast;
    case SDLK_F9:
      return WindowKeyAction::kTogglePoints;
    default:
      return WindowKeyAction::kNone;
  }
}

}  // namespace

bool HandleWindowKey(SDL_Window* window, const SDL_KeyboardEvent& key) {
  const WindowKeyAction action = WindowKeyFor(key.keysym);
  if (action == WindowKeyAction::kNone) return false;
  if (key.repeat != 0) return true;  // held down: one toggle per press
  switch (action) {
    case WindowKeyAction::kToggleFullscreen:
      if (window != nullptr) ToggleFullscreen(window);
      break;
    case WindowKeyAction::kToggleMute:
      ToggleMute();
      break;
    case WindowKeyAction::kToggleContrast:
      ToggleContrast();
      break;
    case WindowKeyAction::kTogglePoints:
      TogglePoints();
      break;
    case WindowKeyAction::kNone:
      break;
  }
  return true;
}

}  // namespace milim::platform
