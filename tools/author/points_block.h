// The points block of an exercise file (kinds/points_block.h) in milim-author: written by build
// from the points of the source, read back by extract and check, and checked as the game checks
// it, so that the tool tells of a block the game would ignore.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exercise.h"
#include "line_reader.h"

namespace milim::author {

// What follows a game file's Ctrl-Z.
struct FilePoints {
  bool found = false;   // it begins as a points block
  std::string problem;  // why that block is ignored (the game ignores it too); empty: valid
  std::vector<std::string> lines;  // a valid block's codes, one line for each text line
  bool valid() const { return found && problem.empty(); }
  // The codes of the file's text line `n` (from 1); empty when there are none.
  std::string_view Line(std::size_t n) const {
    return valid() && n >= 1 && n <= lines.size() ? std::string_view(lines[n - 1])
                                                  : std::string_view();
  }
};

// A fresh reader of the same game file each time it is called (keeping kMaxFileLine bytes of a
// line and stopping at Ctrl-Z).
using OpenLines = std::function<LineReader()>;

// Reads the file's points block and checks it against the file's text lines.
FilePoints ReadFilePoints(const OpenLines& open);

// The block of a file being built: the CRC-32 of the text as it is written, and the codes of
// its text lines.
class BlockBuilder {
 public:
  // A screen and the bytes written for it.
  void Add(const Screen& screen, std::string_view bytes);
  // The Ctrl-Z and the block, to follow the text.
  std::string Block() const;

 private:
  kinds::points::Crc32 crc_;
  std::vector<std::string> lines_;
};

}  // namespace milim::author
