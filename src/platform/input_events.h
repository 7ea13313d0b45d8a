// Input that every backend with a keyboard and a pointer turns into the machine's keys and the
// mouse driver's motion: keys by their names, typed text, pointer motion as mickeys, and the
// pointer's place on the picture.
#pragma once

#include <string_view>

namespace milim::platform {

// Puts the key of keys::NAMED_KEYS named exactly `name` (Enter, Esc, PgDn, F1, ...) into the
// keyboard buffer; false when no key has that name.
bool PushNamedKey(std::string_view name);

// Text typed (UTF-8): each printable ASCII character and each Hebrew letter becomes a key;
// other characters, and bytes that are not UTF-8, are skipped. Returns the keys it gave.
int TypeText(std::string_view utf8);

// The pointer at (x, y) of a picture picture_w x picture_h large, both in the same units from
// the picture's top-left corner, as the pixel of the 320x200 screen it falls on (the classroom
// mode's absolute pointer); a place outside the picture goes to its nearest edge.
void PointAt(double x, double y, double picture_w, double picture_h);

// Pointer motion over the picture as the mouse driver's counters: picture pixels become pixels
// of the 320x200 screen, and those mickeys (8 per 8 pixels across, 16 per 8 down). Fractions
// carry over to the next motion.
class PointerMotion {
 public:
  // A motion of (dx, dy) pixels over a picture picture_w x picture_h of the same pixels.
  void Move(double dx, double dy, double picture_w, double picture_h);

 private:
  double frac_x_ = 0, frac_y_ = 0;  // mickeys not yet reported
};

}  // namespace milim::platform
