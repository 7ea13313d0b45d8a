// The window's picture: the 320x200 frame converted through a 256-entry ARGB table into a
// streaming texture and drawn letterboxed at 4:3 with nearest-neighbour scaling. The header
// keeps SDL out of its users (the window backend and the present benchmark).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"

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
  // The two halves of Present: converting a changed frame into the texture (false when
  // nothing changed), and drawing the texture into the window.
  bool Upload(const std::uint8_t* frame, const std::uint8_t* dac);
  void Draw();
  // Where the picture lies in window coordinates.
  void PictureRect(double& x, double& y, double& w, double& h) const;
  std::uint32_t WindowId() const;
  int RefreshHz() const;

 private:
  SdlVideo();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace milim::platform
