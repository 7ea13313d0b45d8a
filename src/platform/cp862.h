// Compile-time conversion of UTF-8 text to code page 862, so that Hebrew literals stay readable:
//   "רבסה"_cp862  is the four bytes 98h 81h 91h 84h, character for character, never reordered.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/utf8.h"

namespace milim {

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

// Converts one code point: ASCII stays, Hebrew letters U+05D0..U+05EA become 80h..9Ah.
consteval char FromCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  if (cp >= 0x05D0 && cp <= 0x05EA) return static_cast<char>(0x80 + (cp - 0x05D0));
  throw "character has no code page 862 form here";  // a compile error in a constant expression
}

template <std::size_t N>
consteval Cp862Text<N> Convert(const char (&s)[N]) {
  Cp862Text<N> out;
  std::size_t i = 0;
  const std::string_view text(s, N - 1);  // the last byte is the terminating zero
  while (i < text.size()) {
    const Utf8Step step = NextUtf8(text, i);
    if (step.length == 0) throw "not UTF-8";  // a compile error in a constant expression
    out.bytes[out.size++] = FromCodePoint(step.cp);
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
