// The exercise files the game reads: code page 862 lines ended by CR LF, a text line and its
// mark line for every text, screens of a fixed number of lines.
#pragma once

#include <string>
#include <string_view>

#include "diagnostics.h"
#include "exercise.h"

namespace milim::author {

// The bytes of the file: every text line and mark line in screen order, each ended by CR LF.
std::string WriteExerciseFile(const Exercise& exercise);

// Reads a file as the game does and reports what the game would read differently from what its
// author meant: line feeds without carriage return, lines longer than 255 characters, text
// after a Ctrl-Z, a last screen that is not complete. Lines are still split at every line feed,
// so that such a file can be repaired. A short last screen is kept with what it has.
Exercise ReadExerciseFile(std::string_view bytes, Kind kind, Diagnostics& diag);

}  // namespace milim::author
