// The source files teachers write (see content/exercises/FORMAT.md): UTF-8 in reading order with
// vowel points, a "kind:" line, "screen" lines, and one line per item, extra word or row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"
#include "exercise.h"

namespace milim::author {

// Reads a source file into an exercise in stored form. Every problem is reported with its line;
// the result is complete only when no error was reported. A sentence whose blank is written
// "___" gets a blank as long as its answer. `texts`, when given, receives every text as written
// (with that blank), for the rules that need the points the stored form drops.
Exercise ParseSource(std::string_view source, Diagnostics& diag,
                     std::vector<LineText>* texts = nullptr);

// Whether the bytes are a source file: the first line that is not blank or a comment is a
// "kind:" line.
bool LooksLikeSource(std::string_view bytes);

// Writes an exercise as a source file; `origin` names the file it came from, for the heading.
std::string WriteSource(const Exercise& exercise, std::string_view origin);

}  // namespace milim::author
