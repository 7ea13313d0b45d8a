// CORRECT: the prize animations after a right answer.
#pragma once

#include <array>
#include <cstdint>

#include "shell/tvartyp.h"

namespace milim {

// How a cut-out part flaps: a tail one pixel to the right, a wing one pixel down.
enum class Flap : std::uint8_t { kRightward, kDownward };

// One moving part of a sprite: the buffer reference it lives in while the animation runs, its
// rectangle relative to the sprite's position, and its flap direction.
struct SpritePart {
  void* TvartypState::*buffer = nullptr;
  std::int16_t left = 0, top = 0, right = 0, bottom = 0;
  Flap flap = Flap::kDownward;
};

// One row of the sprite table: which sprite, where it starts, its parts in drawing order, the two
// tones of a cycle and the step the whole sprite makes per cycle.
struct SpriteRow {
  std::int16_t pick = 0;  // the value of Random(8) that picks it
  PICTUREPTR TvartypState::*sprite = nullptr;
  std::int16_t x0 = 0, y0 = 0;
  std::array<SpritePart, 3> parts{};
  int part_count = 0;
  std::uint16_t tone1 = 0, tone2 = 0;
  std::int16_t dx = 0, dy = 0;
};

inline constexpr int SPRITE_CYCLES = 50;
inline constexpr int FACE_CYCLES = 15;
inline constexpr int FACE_CHOICE = 1;
// The rectangle every prize draws over and puts back.
inline constexpr std::uint8_t PRIZE_X1 = 50, PRIZE_Y1 = 50, PRIZE_X2 = 200, PRIZE_Y2 = 150;

extern const std::array<SpriteRow, 7> SPRITE_TABLE;

void PRIZE();
// Saves a screen rectangle into a new heap buffer and counts it in D. When the heap cannot hold
// it, shows the out-of-memory report, waits for Enter and returns null (SMALLBUF keeps the last
// buffer obtained).
void* SAVEAREA(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2);
void ANIMATESPRITE(const SpriteRow& row);
void ANIMATEFACE();

}  // namespace milim
