// A JSON string of bytes as they stand: quotes and backslashes escaped, control characters as
// \u00XX, everything else (UTF-8 included) copied. Used by the pupils' records and by the
// authoring tool's answers to the editor page.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace milim {

inline void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += ch;
    }
  }
  out += '"';
}

}  // namespace milim
