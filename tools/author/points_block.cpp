/*
 * Reads back the points block that follows a game file's text, and builds the block for a new
 * file. Reading takes two passes: one to the end of the text for its CRC-32 and the bytes behind
 * it, then one that holds each line of codes against its text line. The codes are handed over only
 * after both passes succeed.
 */
#include "points_block.h"

#include "exercise_file.h"

namespace milim::author {

namespace points = kinds::points;

FilePoints ReadFilePoints(const OpenLines& open) {
  FilePoints found;
  std::uint32_t text_crc = 0;
  std::string rest;
  {
    LineReader lines = open();
    for (RawLine line; lines.Next(line);) {
    }
    rest = lines.RestAfterCtrlZ(points::kMaxBlockBytes + 1);
    text_crc = lines.text_crc();
  }
  if (!rest.starts_with(points::kName)) return found;
  found.found = true;
  points::ParsedBlock parsed = points::ParseBlock(rest, text_crc);
  if (!parsed.problem.empty()) {
    found.problem = parsed.problem;
    return found;
  }
  // The codes against the text lines, as the game keeps them.
  LineReader lines = open();
  std::size_t text_lines = 0;
  RawLine line;
  for (std::size_t k = 0; lines.Next(line); ++k) {
    if (k % 2 != 0) continue;  // a mark line
    if (text_lines == parsed.lines.size()) {
      found.problem = "it has codes for fewer text lines than the file has";
      return found;
    }
    if (!points::CodesFit(parsed.lines[text_lines], line.text)) {
      found.problem = "the codes for line " + std::to_string(line.number) + " do not fit its text";
      return found;
    }
    ++text_lines;
  }
  if (text_lines != parsed.lines.size()) {
    found.problem = "it has codes for more text lines than the file has";
    return found;
  }
  found.lines = std::move(parsed.lines);
  return found;
}

void BlockBuilder::Add(const Screen& screen, std::string_view bytes) {
  // Screens must be added in the order they are written, since the CRC and the lines of codes both
  // follow it.
  crc_.Add(bytes);
  ForEachText(screen, [&](const StoredText& t) { lines_.push_back(t.points); });
}

std::string BlockBuilder::Block() const {
  return points::kCtrlZ + points::FormatBlock(crc_.value(), lines_);
}

}  // namespace milim::author
