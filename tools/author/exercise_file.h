// The exercise files the game reads: code page 862 lines ended by CR LF, a text line and its
// mark line for every text, screens of a fixed number of lines.
#pragma once

#include <string>
#include <string_view>

#include "diagnostics.h"
#include "exercise.h"
#include "line_reader.h"
#include "points_block.h"

namespace milim::author {

// The longest line the game reads; the rest of a longer line is skipped.
constexpr std::size_t kMaxFileLine = 255;

// The bytes of one screen, or of a whole file: every text line and mark line in screen order,
// each ended by CR LF.
void AppendScreen(const Screen& screen, std::string& out);
std::string WriteExerciseFile(const Exercise& exercise);

// Reads a file as the game does, a screen at a time, and reports what the game would read
// differently from what its author meant: line feeds without carriage return, lines longer than
// 255 characters (cut there), text after a Ctrl-Z that is not a valid points block, a last
// screen that is not complete. Lines are still split at every line feed, so that such a file
// can be repaired. A short last screen is kept with what it has. With the file's points block
// (`points`, read before), each text gets its codes.
class ExerciseFileReader {
 public:
  // `lines` must keep at least kMaxFileLine bytes of a line and stop at Ctrl-Z.
  ExerciseFileReader(LineReader& lines, Kind kind, Diagnostics& diag,
                     const FilePoints* points = nullptr)
      : lines_(lines), kind_(kind), diag_(diag), points_(points) {}

  // The next screen; false at the end of the file.
  bool Next(Screen& screen);

 private:
  bool ReadLine(RawLine& line);
  void Finish();

  LineReader& lines_;
  Kind kind_;
  Diagnostics& diag_;
  const FilePoints* points_;
  bool finished_ = false;
  bool last_screen_ = false;
  int lines_read_ = 0;
  int bare_lf_ = 0;
  int first_bare_lf_ = 0;
};

// The game file `bytes` from its start, each time it is called.
OpenLines GameFileLines(std::string_view bytes);

// The whole file at once, its texts with the codes of its points block when it has a valid one.
Exercise ReadExerciseFile(std::string_view bytes, Kind kind, Diagnostics& diag);

}  // namespace milim::author
