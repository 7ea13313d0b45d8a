// The window's picture: the 320x200 frame, letterboxed at 4:3, scaled by our own code with
// nearest-neighbour column maps and row duplication straight into the window's own surface,
// which SDL hands to the display (shared-memory images on X11) without a renderer. Only the
// rows that changed since the last present are converted and sent. The header keeps SDL out of
// its users (the window backend and the present benchmarks).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sdl/sdl_backend.h"

namespace milim::platform {

class SdlVideo {
 public:
  // Null, with the reason in `error`, when no window can be opened.
  static std::unique_ptr<SdlVideo> Open(const WindowOptions& options, std::string& error);
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // Shows the frame if it or the colours differ from what was last shown (or `force`, after
  // the window was uncovered or resized). Returns whether anything was drawn.
  bool Present(const std::uint8_t* frame, const std::uint8_t* dac, bool force);
  // Whether the frame or the colours differ from what was last shown.
  bool Changed(const std::uint8_t* frame, const std::uint8_t* dac) const;
  // The two halves of Present: converting the changed rows of the frame into the window's
  // surface (false when nothing changed), and handing the converted rows (after a forced
  // present, the whole window) to the display.
  bool Upload(const std::uint8_t* frame, const std::uint8_t* dac);
  void Draw();
  // Where the picture lies in window coordinates.
  void PictureRect(double& x, double& y, double& w, double& h) const;
  std::uint32_t WindowId() const;
  int RefreshHz() const;
  // The video driver, the surface's size and pixel format (for benchmarks and traces).
  std::string Describe() const;

 private:
  SdlVideo();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace milim::platform
