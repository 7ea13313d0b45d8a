// CORRECT: the prize animations after a right answer.
#pragma once

#include <array>
#include <cstdint>

#include "shell/tvartyp.h"

namespace milim {

// How a cut-out part flaps: a tail one pixel to the right, a wing one pixel down.
enum class FLAP : std::uint8_t { RIGHTWARD, DOWNWARD };

// One moving part of a sprite: the buffer reference it lives in while the animation runs, its
// rectangle relative to the sprite's position, and its flap direction.
struct SPRITEPART {
  void* TvartypState::*BUFFER = nullptr;
  std::int16_t L = 0, T = 0, R = 0, B = 0;
  FLAP DIR = FLAP::DOWNWARD;
};

// One row of the sprite table: which sprite, where it starts, its parts in drawing order, the two
// tones of a cycle and the step the whole sprite makes per cycle.
struct SPRITEROW {
  std::int16_t R = 0;  // the value of Random(8) that picks it
  PICTUREPTR TvartypState::*SPRITE = nullptr;
  std::int16_t X0 = 0, Y0 = 0;
  std::array<SPRITEPART, 3> PARTS{};
  int PARTCOUNT = 0;
  std::uint16_t F1 = 0, F2 = 0;
  std::int16_t DX = 0, DY = 0;
};

inline constexpr int SPRITE_CYCLES = 50;
inline constexpr int FACE_CYCLES = 15;
inline constexpr int FACE_CHOICE = 1;
// The rectangle every prize draws over and puts back.
inline constexpr std::uint8_t PRIZE_X1 = 50, PRIZE_Y1 = 50, PRIZE_X2 = 200, PRIZE_Y2 = 150;

extern const std::array<SPRITEROW, 7> SPRITE_TABLE;

void PRIZE();
// Saves a screen rectangle into a new heap buffer and counts it in D. When the heap cannot hold
// it, shows the out-of-memory report, waits for Enter and returns null (SMALLBUF keeps the last
// buffer obtained).
void* SAVEAREA(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2);
void ANIMATESPRITE(const SPRITEROW& ROW);
void ANIMATEFACE();

}  // namespace milim
