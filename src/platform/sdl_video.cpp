// The window and its picture (SDL2).
//
// The frame is scaled by our own code into the window's surface: each source row is converted
// once through a 256-entry colour table along a precomputed column map, and the window rows it
// covers are copies of that first one. Only the source rows that differ from the last shown
// frame are converted, and only the window rows they cover are handed to the display. SDL's
// renderers would stretch the whole picture at every present (in software, or on Mesa's
// llvmpipe threads under a virtual X server), which costs many times more.
#include "platform/sdl_video.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/platform.h"

namespace milim::platform {

struct SdlVideo::Impl {
  SDL_Window* window = nullptr;
  bool integer_scaling = false;
  int refresh_hz = 60;

  // The window's surface as last seen (owned by SDL; recreated by it after a resize).
  SDL_Surface* surface = nullptr;
  int surf_w = 0, surf_h = 0;
  // A 32-bit stand-in that is blitted into a surface of any other depth (owned).
  SDL_Surface* shadow = nullptr;
  SDL_Rect dest{0, 0, 0, 0};                       // the picture within the surface
  std::vector<std::uint16_t> xmap;                 // source column of each picture column
  std::array<int, SCREEN_HEIGHT + 1> first_row{};  // first picture row of each source row

  std::array<std::uint32_t, 256> table{};  // colour register -> pixel of the target surface
  std::array<std::uint8_t, FRAME_BYTES> shown_frame{};
  std::array<std::uint8_t, 768> shown_dac{};
  bool shown_once = false;

  // Surface rows converted but not yet handed to the display, and whether the whole width
  // (bars included) is to go.
  int pend_y0 = 0, pend_y1 = 0;
  bool pend_wide = false;

  ~Impl() {
    if (shadow != nullptr) SDL_FreeSurface(shadow);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();  // also lets go of D-Bus and the like
  }

  SDL_Surface* Target() const { return shadow != nullptr ? shadow : surface; }

  // The picture's rectangle in surface pixels: 320x240 (each pixel 1.2 times as tall as
  // wide), as large as fits, centred.
  SDL_Rect Dest(int out_w, int out_h) const {
    int w, h;
    if (integer_scaling) {
      const int k = std::max(1, std::min(out_w / 320, out_h / 240));
      w = 320 * k;
      h = 240 * k;
    } else if (static_cast<long>(out_w) * 240 > static_cast<long>(out_h) * 320) {
      h = out_h;
      w = out_h * 320 / 240;
    } else {
      w = out_w;
      h = out_w * 240 / 320;
    }
    return SDL_Rect{(out_w - w) / 2, (out_h - h) / 2, w, h};
  }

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
    dest = Dest(surf_w, surf_h);
    // Each window pixel shows the source pixel under its centre: column c shows source column
    // (c + 1/2) * 320 / w, row r source row (r + 1/2) * 200 / h (rounded down). Source row y
    // thus covers window rows from the first whose centre reaches it.
    xmap.resize(static_cast<std::size_t>(dest.w));
    for (int x = 0; x < dest.w; ++x)
      xmap[static_cast<std::size_t>(x)] =
          static_cast<std::uint16_t>((2 * x + 1) * SCREEN_WIDTH / (2 * dest.w));
    for (int y = 0; y <= SCREEN_HEIGHT; ++y) {
      const int num = 2 * y * dest.h - SCREEN_HEIGHT;
      first_row[static_cast<std::size_t>(y)] =
          num <= 0 ? 0 : (num + 2 * SCREEN_HEIGHT - 1) / (2 * SCREEN_HEIGHT);
    }
    SDL_FillRect(Target(), nullptr, SDL_MapRGB(Target()->format, 0, 0, 0));
    shown_once = false;  // the colour table depends on the surface's format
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

  void BuildTable(const std::uint8_t* dac) {
    const SDL_PixelFormat* fmt = Target()->format;
    for (int i = 0; i < 256; ++i) {
      auto widen = [](std::uint8_t v) -> Uint8 {
        v &= 63;
        return static_cast<Uint8>((v << 2) | (v >> 4));
      };
      table[static_cast<std::size_t>(i)] =
          SDL_MapRGB(fmt, widen(dac[3 * i]), widen(dac[3 * i + 1]), widen(dac[3 * i + 2]));
    }
  }

  // Converts source rows [y0, y1) into the surface.
  void ConvertRows(const std::uint8_t* frame, int y0, int y1) {
    SDL_Surface* t = Target();
    const bool lock = SDL_MUSTLOCK(t);
    if (lock && SDL_LockSurface(t) != 0) return;
    auto* base = static_cast<std::uint8_t*>(t->pixels);
    const int pitch = t->pitch;
    const int k = dest.w % SCREEN_WIDTH == 0 ? dest.w / SCREEN_WIDTH : 0;
    for (int y = y0; y < y1; ++y) {
      const int r0 = first_row[static_cast<std::size_t>(y)];
      const int r1 = first_row[static_cast<std::size_t>(y) + 1];
      if (r0 >= r1) continue;  // a picture shorter than 200 rows skips some
      const std::uint8_t* src = frame + y * SCREEN_WIDTH;
      auto* row = reinterpret_cast<std::uint32_t*>(base + (dest.y + r0) * pitch) + dest.x;
      if (k == 1) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) row[x] = table[src[x]];
      } else if (k == 2) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) row[2 * x] = row[2 * x + 1] = table[src[x]];
      } else if (k == 3) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
          const std::uint32_t c = table[src[x]];
          row[3 * x] = c;
          row[3 * x + 1] = c;
          row[3 * x + 2] = c;
        }
      } else {
        for (int x = 0; x < dest.w; ++x) row[x] = table[src[xmap[static_cast<std::size_t>(x)]]];
      }
      const std::size_t bytes = static_cast<std::size_t>(dest.w) * 4;
      for (int r = r0 + 1; r < r1; ++r)
        std::memcpy(base + (dest.y + r) * pitch + dest.x * 4, row, bytes);
    }
    if (lock) SDL_UnlockSurface(t);
    if (shadow != nullptr) {
      SDL_Rect band{
          dest.x, dest.y + first_row[static_cast<std::size_t>(y0)], dest.w,
          first_row[static_cast<std::size_t>(y1)] - first_row[static_cast<std::size_t>(y0)]};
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
  const int scale = std::clamp(options.scale, 1, 16);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  m.window = SDL_CreateWindow("milim", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale,
                              240 * scale, flags);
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
  const Impl& m = *impl_;
  return !m.shown_once || std::memcmp(dac, m.shown_dac.data(), 768) != 0 ||
         std::memcmp(frame, m.shown_frame.data(), FRAME_BYTES) != 0;
}

bool SdlVideo::Upload(const std::uint8_t* frame, const std::uint8_t* dac) {
  Impl& m = *impl_;
  bool relaid = false;
  if (!m.EnsureSurface(relaid)) return false;
  const bool dac_changed = !m.shown_once || std::memcmp(dac, m.shown_dac.data(), 768) != 0;
  int y0 = 0, y1 = SCREEN_HEIGHT;
  if (dac_changed) {
    m.BuildTable(dac);
    std::memcpy(m.shown_dac.data(), dac, 768);
  } else {
    // The band of rows that differ: from the first changed row to the last.
    auto same = [&](int y) {
      return std::memcmp(frame + y * SCREEN_WIDTH, m.shown_frame.data() + y * SCREEN_WIDTH,
                         SCREEN_WIDTH) == 0;
    };
    while (y0 < y1 && same(y0)) ++y0;
    if (y0 == y1) return false;
    while (same(y1 - 1)) --y1;
  }
  m.ConvertRows(frame, y0, y1);
  std::memcpy(m.shown_frame.data() + y0 * SCREEN_WIDTH, frame + y0 * SCREEN_WIDTH,
              static_cast<std::size_t>((y1 - y0) * SCREEN_WIDTH));
  m.shown_once = true;
  m.Pend(m.dest.y + m.first_row[static_cast<std::size_t>(y0)],
         m.dest.y + m.first_row[static_cast<std::size_t>(y1)], false);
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
