#include "exercise_file.h"

#include <vector>

namespace milim::author {

namespace {

constexpr std::size_t kMaxLine = 255;

void Put(std::string& out, const StoredText& t) {
  out += t.text;
  out += "\r\n";
  out += t.marks;
  out += "\r\n";
}

struct RawLine {
  std::string bytes;
  int number = 0;
};

std::vector<RawLine> SplitLines(std::string_view bytes, Diagnostics& diag) {
  const std::size_t eof = bytes.find('\x1A');
  if (eof != std::string_view::npos) {
    const std::string_view rest = bytes.substr(eof + 1);
    if (rest.find_first_not_of("\r\n\x1A") != std::string_view::npos) {
      int line = 1;
      for (std::size_t i = 0; i < eof; ++i) line += bytes[i] == '\n';
      diag.Warning(line, "the file ends at a Ctrl-Z character; the text after it is never read");
    }
    bytes = bytes.substr(0, eof);
  }

  std::vector<RawLine> lines;
  int bare_lf = 0;
  int first_bare_lf = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const int number = static_cast<int>(lines.size()) + 1;
    std::size_t end = bytes.find('\n', start);
    std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    std::size_t text_end = end;
    if (end < bytes.size()) {
      if (end > start && bytes[end - 1] == '\r') {
        text_end = end - 1;
      } else {
        if (bare_lf++ == 0) first_bare_lf = number;
      }
    }
    RawLine line{std::string(bytes.substr(start, text_end - start)), number};
    if (line.bytes.size() > kMaxLine) {
      diag.Error(number, "line has " + std::to_string(line.bytes.size()) +
                             " characters; the game reads only the first 255");
    }
    if (line.bytes.find('\r') != std::string::npos)
      diag.Error(number, "carriage return inside the line");
    lines.push_back(std::move(line));
    start = next;
  }
  if (bare_lf > 0) {
    diag.Error(first_bare_lf,
               std::to_string(bare_lf) + (bare_lf == 1 ? " line ends" : " lines end") +
                   " in a line feed without carriage return; the game does not see these line "
                   "ends and reads the lines as one");
  }
  return lines;
}

}  // namespace

std::string WriteExerciseFile(const Exercise& exercise) {
  std::string out;
  for (const Screen& s : exercise.screens) {
    for (const Entry& e : s.entries) {
      Put(out, e.base);
      Put(out, e.fit);
    }
    for (const StoredText& x : s.extras) Put(out, x);
  }
  return out;
}

Exercise ReadExerciseFile(std::string_view bytes, Kind kind, Diagnostics& diag) {
  const std::vector<RawLine> lines = SplitLines(bytes, diag);
  Exercise ex;
  ex.kind = kind;
  if (lines.empty()) {
    diag.Error(0, "the file holds no screen");
    return ex;
  }
  const std::size_t per_screen = static_cast<std::size_t>(LinesPerScreen(kind));
  auto text_at = [&](std::size_t i) -> StoredText {
    StoredText t;
    t.line = lines[i].number;
    t.text = lines[i].bytes;
    if (i + 1 < lines.size())
      t.marks = lines[i + 1].bytes;
    else
      t.missing_marks = true;
    return t;
  };
  for (std::size_t first = 0; first < lines.size(); first += per_screen) {
    const std::size_t have = std::min(per_screen, lines.size() - first);
    Screen screen;
    screen.line = lines[first].number;
    if (have < per_screen) {
      const bool one_empty = have == 1 && lines[first].bytes.empty();
      diag.Error(screen.line, one_empty
                                  ? "an empty line after the last screen starts one more screen"
                                  : "the last screen has " + std::to_string(have) + " of its " +
                                        std::to_string(per_screen) + " lines");
      if (one_empty) break;
      if (have % 2 == 1)
        diag.Error(lines[first + have - 1].number, "the text line has no mark line after it");
    }
    const std::size_t entry_lines = 4 * static_cast<std::size_t>(EntriesPerScreen(kind));
    for (std::size_t i = 0; i < have; i += 2) {
      if (i < entry_lines) {
        if (i % 4 == 0)
          screen.entries.push_back({text_at(first + i), {}});
        else
          screen.entries.back().fit = text_at(first + i);
      } else {
        screen.extras.push_back(text_at(first + i));
      }
    }
    ex.screens.push_back(std::move(screen));
  }
  return ex;
}

}  // namespace milim::author
