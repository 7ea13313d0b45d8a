// Reading UTF-8 one code point at a time; usable at compile time (the code page 862 literals)
// and at run time (the authoring tool's reader).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace milim {

struct Utf8Step {
  char32_t cp = 0;
  std::size_t length = 0;  // bytes taken; 0 when the bytes at the place are not UTF-8
};

// The code point at s[i]. Refuses stray continuation bytes, cut sequences, overlong forms,
// surrogates and values past U+10FFFF.
constexpr Utf8Step NextUtf8(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  char32_t cp = 0;
  std::size_t extra = 0;
  if (b < 0x80) {
    return {b, 1};
  } else if ((b & 0xE0) == 0xC0) {
    cp = b & 0x1F;
    extra = 1;
  } else if ((b & 0xF0) == 0xE0) {
    cp = b & 0x0F;
    extra = 2;
  } else if ((b & 0xF8) == 0xF0) {
    cp = b & 0x07;
    extra = 3;
  } else {
    return {};
  }
  if (i + extra >= s.size()) return {};
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return {};
    cp = (cp << 6) | (c & 0x3F);
  }
  constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  return {cp, 1 + extra};
}

// Appends code point `cp` to `out` in UTF-8 (a value past U+10FFFF or a surrogate as U+FFFD).
inline void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace milim
