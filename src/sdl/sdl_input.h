// The window's input as the machine's keyboard and mouse: key presses through the scan-code
// table, typed text as code page 862 keys, the three buttons, and pointer motion as mickeys (or,
// with the absolute pointer, the pointer's place on the picture).
#pragma once

#include <SDL.h>

#include "platform/input_events.h"

namespace milim::platform {

class SdlInput {
 public:
  // A key press that the window did not keep for itself.
  void Key(const SDL_Keysym& key);
  // Text typed into the window (UTF-8); printable ASCII and Hebrew letters become keys.
  void Text(const char* utf8);
  void Button(const SDL_MouseButtonEvent& event);
  // A motion of (xrel, yrel) window pixels over a picture `picture_w` x `picture_h` window
  // pixels large.
  void Motion(int xrel, int yrel, double picture_w, double picture_h);
  // The pointer at window pixel (x, y), the picture at (picture_x, picture_y) and
  // picture_w x picture_h large in the same pixels (the absolute pointer).
  void Point(int x, int y, double picture_x, double picture_y, double picture_w,
             double picture_h);

 private:
  PointerMotion motion_;
};

}  // namespace milim::platform
