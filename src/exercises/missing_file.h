// The screens shown instead of an exercise whose data file cannot be played.
#pragma once

#include <filesystem>

#include "shell/tvartyp.h"

namespace milim {

// Border, a line saying that the exercise file is missing and the file's name below it; returns
// after one key (both codes of an extended key).
void MissingFileScreen(const STRINGWORD& NAME);

// An exercise source found where the game's file NAME was looked for: says on standard error
// (in English) what the file is and how to build the game's file from it, and on the screen, in
// the missing-file screen's manner, that it is a source file, its name, and the command that
// builds a game file from it; returns after one key.
void SourceFileScreen(const std::filesystem::path& source, const STRINGWORD& NAME);

}  // namespace milim
