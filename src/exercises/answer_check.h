// Answer checking and its feedback: the running border, the messages, the prize.
#pragma once

#include <cstdint>

#include "shell/tvartyp.h"

namespace milim {

bool CHECKANSWER();

// A right answer's run round the border: step by step, the top band from the left, the left band
// downwards, the right band upwards and the bottom band from the right, with a tone once a round
// of the step counter. The sound is off when it ends.
struct BorderRunStyle {
  std::int16_t step;           // columns (and rows) a step
  std::int16_t last;           // the last column of the top band
  std::uint8_t band_colour;    // the top band and the sides
  std::uint8_t bottom_colour;  // the bottom band
  std::uint32_t step_ms;       // the wait after each step
  int round;                   // the steps of a round
  void (*tone)();              // on a round's next-to-last step
  bool tone_first;             // the tone before that step's wait, else after it
  void (*round_end)();         // after each round, or nothing
};
void BorderRun(const BorderRunStyle& style);
// After a border run: the eleven border lines in `colour`, then, once `between` is drawn (the
// smiley's circles, or nothing), the three rows inside the border cleared to the background.
void RepaintBorder(std::uint8_t colour, void (*between)() = nullptr);
void MESSAGE(STRINGWORD TEXT);
// The voice clips of an answer: a word of praise (one of vt2..vt5, drawn at random), "try
// again" (vt6).
void PraiseClip();
void TryAgainClip();

}  // namespace milim
