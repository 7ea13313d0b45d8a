// The window and its picture (SDL2).
//
// The frame is scaled by our own code into the window's surface (frame_scaler.h), and only the
// window rows that changed are handed to the display. SDL's renderers would stretch the whole
// picture at every present (in software, or on Mesa's llvmpipe threads under a virtual X
// server), which costs many times more.
#include "sdl/sdl_video.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#ifdef MILIM_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

#include "platform/frame_scaler.h"
#include "platform/platform.h"
#include "sdl/window_size.h"

namespace milim::platform {

namespace {

// Set (on the main flow, inside whichever Xlib call found the connection broken) when the
// window's display went away.
std::atomic<bool> g_display_lost{false};

#ifdef MILIM_HAVE_X11
// Xlib's own handling of a broken connection prints a line and calls exit() from inside the
// failing call: the exit handlers then tear the window down over the dead connection and
// wait for ever for the server's answer. Ours says so once and returns; the exit handler
// marks the display lost and returns too, so the failing call returns and the program ends
// in order from its next look at the window, asking nothing more of the display.
int OnXIoError(Display*) {
  if (!g_display_lost.exchange(true))
    std::fprintf(stderr, "milim: the connection to the display was lost; ending\n");
  return 0;
}
void OnXIoErrorExit(Display*, void*) {
  g_display_lost = true;
}

void WatchForLostDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  XSetIOErrorHandler(OnXIoError);
  XSetIOErrorExitHandler(info.info.x11.display, OnXIoErrorExit, nullptr);
}
#else
void WatchForLostDisplay(SDL_Window*) {}
#endif

}  // namespace

bool WindowDisplayLost() {
  return g_display_lost;
}

struct SdlVideo::Impl {
  SDL_Window* window = nullptr;
  bool integer_scaling = false;
  int refresh_hz = 60;

  // The window's surface as last seen (owned by SDL; recreated by it after a resize).
  SDL_Surface* surface = nullptr;
  int surf_w = 0, surf_h = 0;
  // A 32-bit stand-in that is blitted into a surface of any other depth (owned).
  SDL_Surface* shadow = nullptr;
  PictureArea dest;  // the picture within the surface
  FrameScaler scaler;

  // Surface rows converted but not yet handed to the display, and whether the whole width
  // (bars included) is to go.
  int pend_y0 = 0, pend_y1 = 0;
  bool pend_wide = false;

  ~Impl() {
    if (shadow != nullptr) SDL_FreeSurface(shadow);
    // A window on a lost display is left as it is: taking it down would wait for an answer
    // from a server that is gone.
    if (g_display_lost) return;
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();  // also lets go of D-Bus and the like
  }

  SDL_Surface* Target() const { return shadow != nullptr ? shadow : surface; }

  // Fetches the window's surface; a new or resized one gets a new layout, black bars and a
  // full conversion. False when the window has no surface (minimised to nothing, or lost).
  bool EnsureSurface(bool& relaid) {
    relaid = false;
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (s == nullptr || s->w <= 0 || s->h <= 0) return false;
    if (s == surface && s->w == surf_w && s->h == surf_h) return true;
    surface = s;
    surf_w = s->w;
    surf_h = s->h;
    if (shadow != nullptr) {
      SDL_FreeSurface(shadow);
      shadow = nullptr;
    }
    if (s->format->BytesPerPixel != 4) {
      shadow = SDL_CreateRGBSurfaceWithFormat(0, surf_w, surf_h, 32, SDL_PIXELFORMAT_ARGB8888);
      if (shadow == nullptr) return false;
    }
    dest = FitPicture(surf_w, surf_h, integer_scaling);
    const SDL_PixelFormat* format = Target()->format;
    scaler.SetLayout(dest.w, dest.h, [format](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
      return SDL_MapRGB(format, r, g, b);
    });
    SDL_FillRect(Target(), nullptr, SDL_MapRGB(Target()->format, 0, 0, 0));
    relaid = true;
    Pend(0, surf_h, true);
    return true;
  }

  void Pend(int y0, int y1, bool wide) {
    if (pend_y1 <= pend_y0) {
      pend_y0 = y0;
      pend_y1 = y1;
    } else {
      pend_y0 = std::min(pend_y0, y0);
      pend_y1 = std::max(pend_y1, y1);
    }
    pend_wide = pend_wide || wide;
  }

  // Converts source rows [y0, y1) into the surface.
  void ConvertRows(const std::uint8_t* frame, int y0, int y1) {
    SDL_Surface* t = Target();
    const bool lock = SDL_MUSTLOCK(t);
    if (lock && SDL_LockSurface(t) != 0) {
      scaler.Convert(frame, y0, y1, nullptr, 0);
      return;
    }
    auto* picture = static_cast<std::uint8_t*>(t->pixels) + dest.y * t->pitch + dest.x * 4;
    scaler.Convert(frame, y0, y1, picture, t->pitch);
    if (lock) SDL_UnlockSurface(t);
    if (shadow != nullptr) {
      SDL_Rect band{dest.x, dest.y + scaler.FirstRow(y0), dest.w,
                    scaler.FirstRow(y1) - scaler.FirstRow(y0)};
      SDL_Rect to = band;
      SDL_BlitSurface(shadow, &band, surface, &to);
    }
  }
};

namespace {

// Drivers that show nothing on any screen.
bool ShowsNothing(const char* driver) {
  for (const char* name : {"offscreen", "dummy", "evdev"})
    if (SDL_strcasecmp(driver, name) == 0) return true;
  return false;
}

// Starts SDL's video on a driver that shows a window. Left to itself, SDL falls back to its
// offscreen driver when no display answers (a DISPLAY whose server is gone, say), and the game
// would run on with nothing to see. Such drivers are taken only when SDL_VIDEODRIVER asks.
bool StartVideoOnADisplay(std::string& error) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && *asked != '\0') {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    error = SDL_GetError();
    return false;
  }
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (driver == nullptr || ShowsNothing(driver)) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  // The tries may have opened the session bus; nothing of SDL's is kept.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  error = "no display";
  return false;
}

}  // namespace

SdlVideo::SdlVideo() : impl_(std::make_unique<Impl>()) {}
SdlVideo::~SdlVideo() = default;

std::unique_ptr<SdlVideo> SdlVideo::Open(const WindowOptions& options, std::string& error) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // SIGINT and SIGTERM are ours
  // The window's own pixels, sent as shared-memory images on X11, rather than a texture that
  // a GL renderer draws (on a machine without a GPU: Mesa's llvmpipe, several threads busy for
  // every frame). Drivers without such a surface still get SDL's texture-backed one. The
  // environment variable of the same name overrides this.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!StartVideoOnADisplay(error)) return nullptr;
  std::unique_ptr<SdlVideo> v(new SdlVideo());
  Impl& m = *v->impl_;
  m.integer_scaling = options.integer_scaling;
  // The window fits the usable area of the screen it opens on (the first), frame and all.
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
  const WindowScale fit = ChooseWindowScale(std::clamp(options.scale, 0, 16), usable.w, usable.h);
  const int scale = fit.scale;
  if (fit.reduced)
    std::fprintf(stderr,
                 "milim: a window of --scale %d does not fit the screen's usable %dx%d; it opens "
                 "at --scale %d\n",
                 options.scale, usable.w, usable.h, scale);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  m.window = SDL_CreateWindow("milim", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale,
                              240 * scale, flags);
  if (m.window != nullptr) WatchForLostDisplay(m.window);
  bool relaid = false;
  if (m.window == nullptr || !m.EnsureSurface(relaid)) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(m.window), &mode) == 0 &&
      mode.refresh_rate > 0)
    m.refresh_hz = mode.refresh_rate;
  return v;
}

bool SdlVideo::Present(const std::uint8_t* frame, const std::uint8_t* dac, bool force) {
  const bool changed = Upload(frame, dac);
  if (!changed && !force) return false;
  if (force) impl_->Pend(0, impl_->surf_h, true);
  Draw();
  return true;
}

bool SdlVideo::Changed(const std::uint8_t* frame, const std::uint8_t* dac) const {
  return impl_->scaler.Changed(frame, dac);
}

bool SdlVideo::Upload(const std::uint8_t* frame, const std::uint8_t* dac) {
  Impl& m = *impl_;
  bool relaid = false;
  if (!m.EnsureSurface(relaid)) return false;
  int y0 = 0, y1 = 0;
  if (!m.scaler.RowsToConvert(frame, dac, y0, y1)) return false;
  m.ConvertRows(frame, y0, y1);
  m.Pend(m.dest.y + m.scaler.FirstRow(y0), m.dest.y + m.scaler.FirstRow(y1), false);
  return true;
}

void SdlVideo::Draw() {
  Impl& m = *impl_;
  if (m.surface == nullptr) return;
  if (m.pend_y1 <= m.pend_y0) m.Pend(0, m.surf_h, true);  // nothing converted: show it all
  if (m.pend_wide && m.pend_y0 == 0 && m.pend_y1 >= m.surf_h) {
    SDL_UpdateWindowSurface(m.window);
  } else {
    const SDL_Rect r{m.pend_wide ? 0 : m.dest.x, m.pend_y0, m.pend_wide ? m.surf_w : m.dest.w,
                     m.pend_y1 - m.pend_y0};
    SDL_UpdateWindowSurfaceRects(m.window, &r, 1);
  }
  m.pend_y0 = m.pend_y1 = 0;
  m.pend_wide = false;
}

void SdlVideo::PictureRect(double& x, double& y, double& w, double& h) const {
  const Impl& m = *impl_;
  int win_w = 1, win_h = 1;
  SDL_GetWindowSize(m.window, &win_w, &win_h);
  const double sx = m.surf_w > 0 ? static_cast<double>(win_w) / m.surf_w : 1.0;
  const double sy = m.surf_h > 0 ? static_cast<double>(win_h) / m.surf_h : 1.0;
  x = m.dest.x * sx;
  y = m.dest.y * sy;
  w = m.dest.w * sx;
  h = m.dest.h * sy;
}

std::uint32_t SdlVideo::WindowId() const {
  return SDL_GetWindowID(impl_->window);
}

int SdlVideo::RefreshHz() const {
  return impl_->refresh_hz;
}

std::string SdlVideo::Describe() const {
  const Impl& m = *impl_;
  std::string s = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "?";
  s += " surface ";
  s += std::to_string(m.surf_w) + "x" + std::to_string(m.surf_h) + " ";
  s += m.surface != nullptr ? SDL_GetPixelFormatName(m.surface->format->format) : "none";
  if (m.shadow != nullptr) s += " via 32-bit shadow";
  return s;
}

}  // namespace milim::platform
