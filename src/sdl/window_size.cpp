// The window's start size.
#include "sdl/window_size.h"

namespace milim::platform {

WindowScale ChooseWindowScale(int asked, int usable_w, int usable_h) {
  const int wanted = asked > 0 ? asked : DEFAULT_WINDOW_SCALE;
  if (usable_w <= 0 || usable_h <= 0) return {wanted, false};
  int scale = wanted;
  // Scale 3 needs 976x768 with the frame, so a usable height of 767 brings it down to 2.
  while (scale > 1 && (320 * scale + FRAME_ALLOWANCE_W > usable_w ||
                       240 * scale + FRAME_ALLOWANCE_H > usable_h))
    --scale;
  // Lowering the default leaves reduced false; only a scale asked for counts.
  return {scale, asked > 0 && scale < asked};
}

}  // namespace milim::platform
