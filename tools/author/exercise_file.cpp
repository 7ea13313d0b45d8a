/*
 * Turns exercise screens into the game's line format and back. Writing sends each text through
 * ForEachText and Put, so a text line is followed at once by its mark line. Reading pulls lines
 * one by one through ReadLine, which reports faults in a line, and Next groups them into screens
 * by the line counts of the kind. Finish makes the reports that need the whole file and runs once,
 * when the lines are used up. ReadExerciseFile goes over the bytes twice, first for the points
 * block and then for the screens.
 */
#include "exercise_file.h"

#include <vector>

namespace milim::author {

namespace {

void Put(std::string& out, const StoredText& t) {
  out += t.text;
  out += "\r\n";
  out += t.marks;
  out += "\r\n";
}

}  // namespace

void AppendScreen(const Screen& s, std::string& out) {
  ForEachText(s, [&](const StoredText& t) { Put(out, t); });
}

std::string WriteExerciseFile(const Exercise& exercise) {
  std::string out;
  for (const Screen& s : exercise.screens) AppendScreen(s, out);
  return out;
}

bool ExerciseFileReader::ReadLine(RawLine& line) {
  if (!lines_.Next(line)) return false;
  ++lines_read_;
  if (line.length > kMaxFileLine) {
    diag_.Error(line.number, "line has " + std::to_string(line.length) +
                                 " characters; the game reads only the first 255");
  }
  if (line.text.find('\r') != std::string::npos)
    diag_.Error(line.number, "carriage return inside the line");
  // Only the first bare line feed gives its line number; the rest are counted, and Finish reports
  // them all in one message.
  if (line.bare_lf && bare_lf_++ == 0) first_bare_lf_ = line.number;
  return true;
}

void ExerciseFileReader::Finish() {
  // Next can reach this from several exits; the flag keeps the reports from being made twice.
  if (finished_) return;
  finished_ = true;
  if (points_ != nullptr && points_->found) {
    if (!points_->valid())
      diag_.Warning(lines_.ctrl_z_line(),
                    "the points block after the Ctrl-Z is ignored, since " + points_->problem +
                        "; the full-pointing view draws only what the mark lines carry");
  } else if (lines_.ended_at_ctrl_z() && lines_.TextAfterCtrlZ()) {
    diag_.Warning(lines_.ctrl_z_line(),
                  "the file ends at a Ctrl-Z character; the text after it is never read");
  }
  if (bare_lf_ > 0) {
    diag_.Error(first_bare_lf_,
                std::to_string(bare_lf_) + (bare_lf_ == 1 ? " line ends" : " lines end") +
                    " in a line feed without carriage return; the game does not see these line "
                    "ends and reads the lines as one");
  }
  if (lines_read_ == 0) diag_.Error(0, "the file holds no screen");
}

bool ExerciseFileReader::Next(Screen& screen) {
  if (finished_) return false;
  // The short screen was handed out by the call before, so the closing reports wait until this
  // one.
  if (last_screen_) {
    Finish();
    return false;
  }
  const std::size_t per_screen = static_cast<std::size_t>(LinesPerScreen(kind_));
  std::vector<RawLine> lines;
  for (RawLine line; lines.size() < per_screen && ReadLine(line);) lines.push_back(line);
  if (lines.empty()) {
    Finish();
    return false;
  }
  const std::size_t have = lines.size();
  screen = Screen{};
  screen.line = lines.front().number;
  if (have < per_screen) {
    last_screen_ = true;
    // Both tests are needed: the line must have kept no text and also have had no length in the
    // file.
    const bool one_empty = have == 1 && lines.front().text.empty() && lines.front().length == 0;
    diag_.Error(screen.line, one_empty
                                 ? "an empty line after the last screen starts one more screen"
                                 : "the last screen has " + std::to_string(have) + " of its " +
                                       std::to_string(per_screen) + " lines");
    if (one_empty) {
      Finish();
      return false;
    }
    if (have % 2 == 1) diag_.Error(lines.back().number, "the text line has no mark line after it");
  }
  auto text_at = [&](std::size_t i) -> StoredText {
    StoredText t;
    t.line = lines[i].number;
    t.text = std::move(lines[i].text);
    if (i + 1 < have)
      t.marks = lines[i + 1].text;
    else
      t.missing_marks = true;
    // Text lines are the file's odd lines, counted from 1.
    if (points_ != nullptr) t.points = points_->Line((static_cast<std::size_t>(t.line) + 1) / 2);
    return t;
  };
  const std::size_t entry_lines = 4 * static_cast<std::size_t>(EntriesPerScreen(kind_));
  for (std::size_t i = 0; i < have; i += 2) {
    if (i < entry_lines) {
      if (i % 4 == 0)
        screen.entries.push_back({text_at(i), {}});
      else
        screen.entries.back().fit = text_at(i);
    } else {
      screen.extras.push_back(text_at(i));
    }
  }
  return true;
}

OpenLines GameFileLines(std::string_view bytes) {
  // The lambda holds a view, not a copy, so the bytes must outlive it and the readers it opens.
  return [bytes] { return LineReader(ReadFrom(bytes), kMaxFileLine, true); };
}

Exercise ReadExerciseFile(std::string_view bytes, Kind kind, Diagnostics& diag) {
  const OpenLines open = GameFileLines(bytes);
  const FilePoints points = ReadFilePoints(open);
  LineReader lines = open();
  ExerciseFileReader reader(lines, kind, diag, &points);
  Exercise ex;
  ex.kind = kind;
  // Next assigns a new Screen before filling it, so `s` can be used again after the move.
  for (Screen s; reader.Next(s);) ex.screens.push_back(std::move(s));
  return ex;
}

}  // namespace milim::author
