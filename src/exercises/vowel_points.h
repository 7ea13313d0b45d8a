// The vowel points drawn under a text.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/tvartyp.h"

namespace milim {

// What the full-pointing view draws besides a text's mark line: the text (display order) and
// a code of kinds/points_block.h for each of its characters. No codes: the mark line alone.
struct TextPoints {
  std::string_view text;
  std::string_view codes;
};

// The points that the mark codes S stand for, under a text drawn at (X, Y). With `points`
// (the full view), every point of the text: the dagesh wherever the codes have one (and only
// there, so that qubuts stands alone where they have none), the shin and sin dots, and the
// vowels of S.
void GRAMMER(STRINGWORD S, std::int16_t X, std::int16_t Y, TextPoints points = {});

}  // namespace milim
