// The open exercise file's points block: found after the first Ctrl-Z, checked whole against
// the file's text (its CRC-32, the number of text lines, each line's codes against its
// characters) and kept, or ignored whole.
#include "exercises/points_block.h"

#include <array>
#include <string>
#include <vector>

#include "kinds/points_block.h"
#include "platform/platform.h"
#include "platform/points_view.h"

namespace milim {

namespace {

namespace points = kinds::points;

struct PointsBlockState {
  std::string file;                // the open exercise file's name
  bool read = false;               // its block was looked for
  std::vector<std::string> lines;  // the codes of its text lines; empty: no valid block
};
PointsBlockState g_block;
[[maybe_unused]] const bool RESET_REGISTERED = platform::RegisterStateReset([] { g_block = {}; });

// The lines of the file's valid block, or none. The text's CRC and the block come from the
// file's bytes; the text lines from a reader of the text like FILEPTR, so that the codes are
// checked against the characters the game keeps of each line.
std::vector<std::string> ReadBlock(const std::string& name) {
  platform::BinaryFile bytes;
  bytes.Assign(name);
  if (!bytes.Reset(1)) return {};
  points::Crc32 text_crc;
  std::string block;
  bool in_block = false;
  std::array<char, 4096> buffer{};
  for (std::uint32_t got = 0; bytes.BlockRead(buffer.data(), buffer.size(), got) && got > 0 &&
                              block.size() <= points::kMaxBlockBytes;) {
    std::string_view chunk(buffer.data(), got);
    if (!in_block) {
      const std::size_t z = chunk.find(points::kCtrlZ);
      text_crc.Add(chunk.substr(0, z));
      if (z == std::string_view::npos) continue;
      in_block = true;
      chunk.remove_prefix(z + 1);
    }
    block.append(chunk.substr(0, points::kMaxBlockBytes + 1 - block.size()));
  }
  bytes.Close();
  if (!in_block) return {};
  points::ParsedBlock parsed = points::ParseBlock(block, text_crc.value());
  if (!parsed.problem.empty()) return {};

  platform::TextFile text;
  text.Assign(name);
  if (!text.Reset()) return {};
  std::size_t text_lines = 0;
  bool fits = true;
  STRINGWORD line;
  for (std::size_t k = 0; fits && !text.Eof(); ++k) {
    text.ReadLn(line);
    if (k % 2 != 0) continue;  // a mark line
    fits =
        text_lines < parsed.lines.size() && points::CodesFit(parsed.lines[text_lines], line.view());
    ++text_lines;
  }
  text.Close();
  if (!fits || text_lines != parsed.lines.size()) return {};
  return std::move(parsed.lines);
}

}  // namespace

void OpenPointsBlock(std::string_view file_name) {
  g_block = {};
  g_block.file = std::string(file_name);
}

STRINGWORD TextLinePoints(int n) {
  if (!platform::FullPoints() || g_block.file.empty()) return {};
  if (!g_block.read) {
    g_block.read = true;
    g_block.lines = ReadBlock(g_block.file);
  }
  if (n < 1 || static_cast<std::size_t>(n) > g_block.lines.size()) return {};
  return STRINGWORD(g_block.lines[static_cast<std::size_t>(n - 1)]);
}

}  // namespace milim
