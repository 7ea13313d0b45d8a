// The source files teachers write (see content/exercises/FORMAT.md): UTF-8 in reading order with
// vowel points, a "kind:" line, "screen" lines, and one line per item, extra word or row.
#pragma once

#include <string>
#include <string_view>

#include "diagnostics.h"
#include "exercise.h"

namespace milim::author {

// Reads a source file into an exercise in stored form. Every problem is reported with its line;
// the result is complete only when no error was reported.
Exercise ParseSource(std::string_view source, Diagnostics& diag);

// Writes an exercise as a source file; `origin` names the file it came from, for the heading.
std::string WriteSource(const Exercise& exercise, std::string_view origin);

}  // namespace milim::author
