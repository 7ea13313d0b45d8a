// The window and its picture (SDL2).
#include "platform/sdl_video.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/platform.h"

namespace milim::platform {

struct SdlVideo::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool integer_scaling = false;
  int refresh_hz = 60;
  std::array<std::uint32_t, 256> argb{};
  std::array<std::uint8_t, FRAME_BYTES> shown_frame{};
  std::array<std::uint8_t, 768> shown_dac{};
  bool shown_once = false;

  ~Impl() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();  // also lets go of D-Bus and the like
  }

  // The picture's rectangle in renderer pixels: 320x240 (each pixel 1.2 times as tall as
  // wide), as large as fits, centred.
  SDL_Rect Dest() const {
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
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
};

SdlVideo::SdlVideo() : impl_(std::make_unique<Impl>()) {}
SdlVideo::~SdlVideo() = default;

std::unique_ptr<SdlVideo> SdlVideo::Open(const WindowOptions& options, std::string& error) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");    // SIGINT and SIGTERM are ours
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlVideo> v(new SdlVideo());
  Impl& m = *v->impl_;
  m.integer_scaling = options.integer_scaling;
  const int scale = std::clamp(options.scale, 1, 16);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  m.window = SDL_CreateWindow("milim", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale,
                              240 * scale, flags);
  if (m.window != nullptr) m.renderer = SDL_CreateRenderer(m.window, -1, 0);
  if (m.renderer != nullptr)
    m.texture = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  SCREEN_WIDTH, SCREEN_HEIGHT);
  if (m.texture == nullptr) {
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
  if (!Upload(frame, dac) && !force) return false;
  Draw();
  return true;
}

bool SdlVideo::Upload(const std::uint8_t* frame, const std::uint8_t* dac) {
  Impl& m = *impl_;
  const bool dac_changed = !m.shown_once || std::memcmp(dac, m.shown_dac.data(), 768) != 0;
  if (!dac_changed && std::memcmp(frame, m.shown_frame.data(), FRAME_BYTES) == 0) return false;
  if (dac_changed) {
    for (int i = 0; i < 256; ++i) {
      auto widen = [](std::uint8_t v) -> std::uint32_t {
        v &= 63;
        return static_cast<std::uint32_t>((v << 2) | (v >> 4));
      };
      m.argb[i] = 0xFF000000u | (widen(dac[3 * i]) << 16) | (widen(dac[3 * i + 1]) << 8) |
                  widen(dac[3 * i + 2]);
    }
    std::memcpy(m.shown_dac.data(), dac, 768);
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(m.texture, nullptr, &pixels, &pitch) != 0) return false;
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    const std::uint8_t* src = frame + y * SCREEN_WIDTH;
    auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
    for (int x = 0; x < SCREEN_WIDTH; ++x) dst[x] = m.argb[src[x]];
  }
  SDL_UnlockTexture(m.texture);
  std::memcpy(m.shown_frame.data(), frame, FRAME_BYTES);
  m.shown_once = true;
  return true;
}

void SdlVideo::Draw() {
  Impl& m = *impl_;
  const SDL_Rect dest = m.Dest();
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(m.renderer, &out_w, &out_h);
  // Clearing costs a pass over the whole output: only needed when there are bars around.
  if (dest.x > 0 || dest.y > 0 || dest.w < out_w || dest.h < out_h) {
    SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
    SDL_RenderClear(m.renderer);
  }
  SDL_RenderCopy(m.renderer, m.texture, nullptr, &dest);
  SDL_RenderPresent(m.renderer);
}

void SdlVideo::PictureRect(double& x, double& y, double& w, double& h) const {
  const SDL_Rect d = impl_->Dest();
  int win_w = 1, win_h = 1, out_w = 1, out_h = 1;
  SDL_GetWindowSize(impl_->window, &win_w, &win_h);
  SDL_GetRendererOutputSize(impl_->renderer, &out_w, &out_h);
  const double sx = out_w > 0 ? static_cast<double>(win_w) / out_w : 1.0;
  const double sy = out_h > 0 ? static_cast<double>(win_h) / out_h : 1.0;
  x = d.x * sx;
  y = d.y * sy;
  w = d.w * sx;
  h = d.h * sy;
}

std::uint32_t SdlVideo::WindowId() const {
  return SDL_GetWindowID(impl_->window);
}

int SdlVideo::RefreshHz() const {
  return impl_->refresh_hz;
}

}  // namespace milim::platform
