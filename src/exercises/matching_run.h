// The matching exercise run (pairs, opposites, synonyms) and the key reading the exercise
// screens share.
#pragma once

#include <cstdint>

namespace milim {

void DOTEST();

// The keys the exercise screens act on. An arrow or PgDn arrives as 0 and its scan code; the 0 is
// dropped like any other key, so the capital letters with the same codes act the same.
inline constexpr std::uint8_t KEY_UP = 'H';     // 72
inline constexpr std::uint8_t KEY_LEFT = 'K';   // 75
inline constexpr std::uint8_t KEY_RIGHT = 'M';  // 77
inline constexpr std::uint8_t KEY_DOWN = 'P';   // 80
inline constexpr std::uint8_t KEY_PGDN = 'Q';   // 81
// Reads keys until one of Enter, Esc, H, K, M, P, Q arrives; every other code is dropped.
std::uint8_t ReadCommandKey();

}  // namespace milim
