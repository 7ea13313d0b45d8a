// A line of code page 862 text as the game stores it (display order, laid out for a
// right-to-left line) back in reading order, as UTF-8: the Unicode bidirectional algorithm for
// one right-to-left paragraph without embeddings, over the characters the code page has. Hebrew
// runs read right to left, numbers and Latin words keep their own left-to-right order, and the
// brackets take their mirror image. Laying a line out this way twice gives it back, so the same
// routine goes either way.
#pragma once

#include <string>
#include <string_view>

namespace milim::platform {

// The characters of `text` in the other order (code page 862 in, code page 862 out).
std::string ReorderRightToLeft(std::string_view text);

// A stored line in reading order, in UTF-8.
std::string ReadingOrderUtf8(std::string_view display_text);

}  // namespace milim::platform
