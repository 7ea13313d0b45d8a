// Named keys, typed text, pointer motion and place into the keyboard buffer and the mouse driver.
#include "platform/input_events.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "platform/utf8.h"

namespace milim::platform {

// Looks up keys and characters in the key tables and scales pointer input from the picture's size
// to the 320x200 screen, passing the results to the keyboard buffer and the mouse driver; only
// PointerMotion keeps anything between calls.
bool PushNamedKey(std::string_view name) {
  for (const keys::NamedKey& k : keys::NAMED_KEYS) {
    if (k.name == name) {
      BiosPushKey(k.code.ascii, k.code.scan);
      return true;
    }
  }
  return false;
}

int TypeText(std::string_view text) {
  int given = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step step = NextUtf8(text, i);
    if (step.length == 0) {
      ++i;  // not UTF-8: the byte is skipped
      continue;
    }
    if (const std::optional<std::uint8_t> code = keys::TypedCode(step.cp)) {
      BiosPushKey(*code, 0);
      ++given;
    }
    i += step.length;
  }
  return given;
}

void PointAt(double x, double y, double picture_w, double picture_h) {
  if (picture_w <= 0 || picture_h <= 0) return;
  MousePosition(static_cast<int>(std::floor(x * SCREEN_WIDTH / picture_w)),
                static_cast<int>(std::floor(y * SCREEN_HEIGHT / picture_h)));
}

void PointerMotion::Move(double dx, double dy, double picture_w, double picture_h) {
  if (picture_w <= 0 || picture_h <= 0) return;
  // On a picture 640 pixels wide, dx = 3 adds 1.5: 1 mickey is reported and 0.5 waits for the next
  // motion.
  frac_x_ += dx * (SCREEN_WIDTH / picture_w);
  frac_y_ += dy * (SCREEN_HEIGHT / picture_h) * 2.0;
  // The cast truncates towards zero, so the leftover keeps its sign: -1.5 reports -1 and leaves
  // -0.5.
  const int mx = static_cast<int>(frac_x_);
  const int my = static_cast<int>(frac_y_);
  frac_x_ -= mx;
  frac_y_ -= my;
  if (mx != 0 || my != 0) MouseMotion(mx, my);
}

}  // namespace milim::platform
