// What a file in an exercise file's place holds: the game's own lines, or a source written for
// milim-author, told apart by their first bytes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace milim {

enum class ExerciseText {
  kGameFile,  // lines of code page 862 text, each ended by CR LF, as milim-author builds them
  kSource,    // UTF-8 text: a source with its `kind:` line, or Hebrew typed in an editor
  kOther,     // neither (a damaged file, a picture, an empty file)
};

// How much of a file the classification reads.
inline constexpr std::size_t kExerciseTextProbe = 4096;

// The kind of text `start` (a file's first kExerciseTextProbe bytes, or all of a shorter file)
// begins: a source when its first line that is neither blank nor a comment is a `kind:` line,
// or when it is UTF-8 holding Hebrew letters (which code page 862 text never is); else the
// game's lines when it holds at least one line ended by CR LF before any control character
// other than a tab or the Ctrl-Z that ends the text, and no line ended by a lone LF.
ExerciseText ClassifyExerciseText(std::string_view start);

// The same for the file at `path`; nothing when it is not a regular file or cannot be read.
std::optional<ExerciseText> ClassifyExerciseFile(const std::filesystem::path& path);

}  // namespace milim
