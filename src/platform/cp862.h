// Code page 862 (Hebrew) against Unicode, and the conversion of UTF-8 text to it, both at compile
// time, so that Hebrew literals stay readable:
//   "רבסה"_cp862  is the four bytes 98h 81h 91h 84h, character for character, never reordered,
// and at run time (typed text, script keys, test fixtures, the authoring tool).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace milim {

namespace cp862_detail {

// The upper half of code page 862: the Hebrew letters, then the characters it shares with 437.
inline constexpr std::array<char32_t, 128> HIGH_HALF = {
    0x05D0, 0x05D1, 0x05D2, 0x05D3, 0x05D4, 0x05D5, 0x05D6, 0x05D7, 0x05D8, 0x05D9, 0x05DA, 0x05DB,
    0x05DC, 0x05DD, 0x05DE, 0x05DF, 0x05E0, 0x05E1, 0x05E2, 0x05E3, 0x05E4, 0x05E5, 0x05E6, 0x05E7,
    0x05E8, 0x05E9, 0x05EA, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace cp862_detail

// The 27 Hebrew letters, alef..tav, are 80h..9Ah.
constexpr bool IsCp862Letter(std::uint8_t b) {
  return b >= 0x80 && b <= 0x9A;
}

// The code page 862 byte of a code point; nothing when the code page lacks the character.
constexpr std::optional<std::uint8_t> Cp862FromCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<std::uint8_t>(cp);
  if (cp >= 0x05D0 && cp <= 0x05EA) return static_cast<std::uint8_t>(0x80 + (cp - 0x05D0));
  for (std::size_t i = 0; i < cp862_detail::HIGH_HALF.size(); ++i)
    if (cp862_detail::HIGH_HALF[i] == cp) return static_cast<std::uint8_t>(0x80 + i);
  return std::nullopt;
}

constexpr char32_t CodePointFromCp862(std::uint8_t b) {
  return b < 0x80 ? b : cp862_detail::HIGH_HALF[b - 0x80];
}

// UTF-8 text in code page 862, character for character; nothing when the text is not UTF-8 or
// holds a character the code page lacks.
inline std::optional<std::string> Utf8ToCp862(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Step step = NextUtf8(utf8, i);
    if (step.length == 0) return std::nullopt;
    const std::optional<std::uint8_t> b = Cp862FromCodePoint(step.cp);
    if (!b) return std::nullopt;
    out += static_cast<char>(*b);
    i += step.length;
  }
  return out;
}

// ---- literals

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  consteval Utf8Literal(const char (&s)[N]) {  // NOLINT: implicit by design
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

template <std::size_t N>
struct Cp862Text {
  char bytes[N]{};
  std::size_t size = 0;
  constexpr std::string_view view() const { return {bytes, size}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT
};

namespace cp862_detail {

template <std::size_t N>
consteval Cp862Text<N> Convert(const char (&s)[N]) {
  Cp862Text<N> out;
  std::size_t i = 0;
  const std::string_view text(s, N - 1);  // the last byte is the terminating zero
  while (i < text.size()) {
    const Utf8Step step = NextUtf8(text, i);
    if (step.length == 0) throw "not UTF-8";  // a compile error in a constant expression
    const std::optional<std::uint8_t> b = Cp862FromCodePoint(step.cp);
    if (!b) throw "character has no code page 862 form";  // likewise
    out.bytes[out.size++] = static_cast<char>(*b);
    i += step.length;
  }
  return out;
}

}  // namespace cp862_detail

template <Utf8Literal S>
consteval auto operator""_cp862() {
  return cp862_detail::Convert(S.bytes);
}

}  // namespace milim
