// Reading a file line by line without holding more than a line's kept part: a line longer than
// the reader keeps is cut (its real length is still told), so that no input, however large,
// makes the tools hold it whole.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kinds/points_block.h"

namespace milim::author {

// One line as read, without its line end.
struct RawLine {
  std::string text;        // at most the kept bytes of the line
  std::size_t length = 0;  // the bytes of the whole line
  int number = 0;          // from 1
  bool bare_lf = false;    // ended by a line feed with no carriage return before it
  bool cut() const { return length > text.size(); }
};

class LineReader {
 public:
  // Fills the buffer with up to n bytes; 0 at the end.
  using Source = std::function<std::size_t(char* buffer, std::size_t n)>;

  // Lines end at a line feed; a carriage return right before it belongs to the line end. With
  // `stop_at_ctrl_z` the text ends at the first Ctrl-Z, as the game reads its files.
  LineReader(Source source, std::size_t keep, bool stop_at_ctrl_z);

  // The next line; false at the end. A final line end does not begin another line.
  bool Next(RawLine& line);

  // After the end: whether a Ctrl-Z ended the text, and on which line.
  bool ended_at_ctrl_z() const { return ctrl_z_line_ > 0; }
  int ctrl_z_line() const { return ctrl_z_line_; }
  // Whether anything but line ends and Ctrl-Z follows that Ctrl-Z (reads the rest).
  bool TextAfterCtrlZ();
  // After the end: the bytes that follow that Ctrl-Z, at most `limit` of them (reads them; to
  // be asked once, instead of TextAfterCtrlZ).
  std::string RestAfterCtrlZ(std::size_t limit);
  // The CRC-32 of the bytes read as text so far: all of them, line ends included, up to the
  // Ctrl-Z that ended the text.
  std::uint32_t text_crc() const { return crc_.value(); }

 private:
  bool Fill();
  void Take(const char* bytes, std::size_t n, RawLine& line);

  Source source_;
  std::size_t keep_;
  bool stop_at_ctrl_z_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0, end_ = 0;
  bool done_ = false;
  char last_ = 0;  // the last byte taken into the current line
  int number_ = 0;
  int ctrl_z_line_ = 0;
  kinds::points::Crc32 crc_;
};

// A source that reads from bytes the caller keeps alive.
LineReader::Source ReadFrom(std::string_view bytes);

}  // namespace milim::author
