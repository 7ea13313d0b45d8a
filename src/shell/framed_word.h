// A word in a frame that a tap presses (the classroom mode's buttons on the screens): its text
// placed by its right end and its top row, the frame a few pixels round it.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/tvartyp.h"

namespace milim {

struct FramedWord {
  std::int16_t right, y;  // where its text ends, and the text's top row
  std::string_view text;  // in display order
};

// The frame: four columns beside the text, two rows above it and one below.
FRAME FrameOf(const FramedWord& w);
void DrawFramedWord(const FramedWord& w, std::uint8_t text_colour, std::uint8_t frame_colour);
// Whether a tap at p presses it: on its frame or inside it, or two pixels outside.
bool Presses(const FramedWord& w, COORDINATES p);

}  // namespace milim
