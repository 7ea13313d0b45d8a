// A source that is not in UTF-8: which encoding its bytes most likely are (the Hebrew code pages
// an editor saves in), and how to save it as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace milim::author {

enum class LikelyEncoding {
  kUnknown,
  kWindows1255,    // Hebrew letters and points of Windows-1255
  kHebrewLetters,  // Hebrew letters alone: Windows-1255 or ISO-8859-8, which share them
  kCodePage862,    // the game's own code page (a game file, or a DOS text)
  kUtf16,          // a byte-order mark of UTF-16
};

// From the bytes of a line that is not valid UTF-8. A code page is named only when the bytes
// hold words of its Hebrew letters (two or more in a row) and little else beyond ASCII.
LikelyEncoding GuessEncoding(std::string_view line, bool first_line);

// The message for a file found not to be in UTF-8: the likely encoding and how to save the file
// as UTF-8 (`file` names it in the iconv command).
std::string NotUtf8Message(LikelyEncoding likely, std::string_view file);

}  // namespace milim::author
