// The Unicode bidirectional algorithm for one line in a right-to-left paragraph, as the game
// shows its lines: FriBidi on the desktop (bidi_fribidi.cpp), the page's implementation of the
// same algorithm in the browser build (bidi_web.cpp).
#pragma once

#include <string>
#include <vector>

namespace milim::author {

struct VisualLine {
  std::u32string chars;        // in display order, mirrored characters (brackets) mirrored
  std::vector<int> to_visual;  // for each character in reading order, its display position
};

VisualLine RightToLeftLine(const std::u32string& logical);

}  // namespace milim::author
