// The exercise menu as the kinds' table makes it, for the tests that choose from it: the number
// of its lines, the exit line's digit, its key as a script names it and as the BIOS gives it.
#pragma once

#include <cstdint>
#include <string>

#include "kinds/exercise_kinds.h"
#include "platform/scan_codes.h"

namespace milim::testing {

inline constexpr int kMenuLines = kinds::kMenuLines;
inline constexpr std::uint8_t kExitDigit = kinds::kExitDigit;
// The first digit that chooses no line.
inline constexpr auto kDigitBeyondMenu = static_cast<std::uint8_t>(kinds::kExitDigit + 1);

// A digit key: its character and the scan code of the key above the letters ('1' is 2).
constexpr platform::keys::KeyCode DigitKey(std::uint8_t digit) {
  return {digit, static_cast<std::uint8_t>(digit - '0' + 1)};
}

// The exit line's key in a script ("key " + ExitMenuKey()) or for xdotool.
inline std::string ExitMenuKey() {
  return std::string(1, static_cast<char>(kExitDigit));
}

}  // namespace milim::testing
