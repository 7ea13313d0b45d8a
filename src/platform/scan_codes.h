// The keys the backends and the scripts name, as the keyboard BIOS puts them into its buffer: an
// ASCII code and a scan code. Extended keys (arrows, the editing block, the function keys) come
// with ASCII code 0.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/cp862.h"

namespace milim::platform::keys {

struct KeyCode {
  std::uint8_t ascii = 0, scan = 0;
};

inline constexpr KeyCode ENTER{13, 0x1C};
inline constexpr KeyCode ESC{27, 0x01};
inline constexpr KeyCode SPACE{32, 0x39};
inline constexpr KeyCode TAB{9, 0x0F};
inline constexpr KeyCode BACKSPACE{8, 0x0E};
inline constexpr KeyCode UP{0, 72};
inline constexpr KeyCode DOWN{0, 80};
inline constexpr KeyCode LEFT{0, 75};
inline constexpr KeyCode RIGHT{0, 77};
inline constexpr KeyCode PGUP{0, 73};
inline constexpr KeyCode PGDN{0, 81};
inline constexpr KeyCode HOME{0, 71};
inline constexpr KeyCode END{0, 79};
inline constexpr KeyCode INS{0, 82};
inline constexpr KeyCode DEL{0, 83};

// F1..F10 give scan codes 59..68; F11 and F12 133 and 134.
constexpr KeyCode F(int n) {
  return {0, static_cast<std::uint8_t>(n <= 10 ? 58 + n : 122 + n)};
}

// The keys by the names the scripts use (matched without regard to case).
struct NamedKey {
  std::string_view name;
  KeyCode code;
};
inline constexpr std::array<NamedKey, 27> NAMED_KEYS = {{
    {"Enter", ENTER}, {"Esc", ESC},   {"Space", SPACE}, {"Tab", TAB},     {"Backspace", BACKSPACE},
    {"Up", UP},       {"Down", DOWN}, {"Left", LEFT},   {"Right", RIGHT}, {"PgUp", PGUP},
    {"PgDn", PGDN},   {"Home", HOME}, {"End", END},     {"Ins", INS},     {"Del", DEL},
    {"F1", F(1)},     {"F2", F(2)},   {"F3", F(3)},     {"F4", F(4)},     {"F5", F(5)},
    {"F6", F(6)},     {"F7", F(7)},   {"F8", F(8)},     {"F9", F(9)},     {"F10", F(10)},
    {"F11", F(11)},   {"F12", F(12)},
}};

// The ASCII code of the key that types `cp`: a printable ASCII character as it is, a Hebrew
// letter as its code page 862 code; nothing for any other character.
constexpr std::optional<std::uint8_t> TypedCode(char32_t cp) {
  const std::optional<std::uint8_t> code = Cp862FromCodePoint(cp);
  if (!code || (*code < 0x20 || *code == 0x7F) || (*code >= 0x80 && !IsCp862Letter(*code)))
    return std::nullopt;
  return code;
}

}  // namespace milim::platform::keys
