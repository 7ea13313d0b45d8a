// The screen shown instead of an exercise whose data file cannot be opened.
#pragma once

#include "shell/tvartyp.h"

namespace milim {

// Border, a line saying that the exercise file is missing and the file's name below it; returns
// after one key (both codes of an extended key).
void MissingFileScreen(const STRINGWORD& NAME);

}  // namespace milim
