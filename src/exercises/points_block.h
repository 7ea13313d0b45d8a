// The points blocks of the exercise files (kinds/points_block.h) for the full-pointing view
// (platform/points_view.h): the open file's block is read once, through a handle of its own,
// when the view first asks for its points; the reader of the text (FILEPTR) never sees it.
#pragma once

#include <string_view>

#include "shell/tvartyp.h"

namespace milim {

// The exercise file just opened, by the name it was opened with; nothing is read yet.
void OpenPointsBlock(std::string_view file_name);

// In the full view, the codes of the open file's text line `n` (from 1, text lines only, in
// file order): one per character of that line. Empty in the default view, and for a file
// without a valid block (nothing the mark lines do not draw is then drawn).
STRINGWORD TextLinePoints(int n);

}  // namespace milim
