/*
 * Cuts the bytes a Source delivers into lines while adding them to a CRC. Next refills one fixed
 * buffer through Fill and hands each piece to Take, so a line may span several buffers. The unread
 * bytes lie between pos_ and end_; when a Ctrl-Z ends the text, pos_ is left just past it, and
 * TextAfterCtrlZ and RestAfterCtrlZ go on from there, using up what they read.
 */
#include "line_reader.h"

#include <cstring>
#include <memory>

namespace milim::author {

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
constexpr char kCtrlZ = '\x1A';
}  // namespace

LineReader::LineReader(Source source, std::size_t keep, bool stop_at_ctrl_z)
    : source_(std::move(source)), keep_(keep), stop_at_ctrl_z_(stop_at_ctrl_z),
      buffer_(kBufferSize) {}

bool LineReader::Fill() {
  pos_ = 0;
  end_ = source_(buffer_.data(), buffer_.size());
  return end_ > 0;
}

void LineReader::Take(const char* bytes, std::size_t n, RawLine& line) {
  // An empty piece leaves last_ alone: a carriage return that ended the previous buffer must still
  // be known when the next one begins with the line feed.
  if (n == 0) return;
  crc_.Add(std::string_view(bytes, n));
  if (line.text.size() < keep_) line.text.append(bytes, std::min(n, keep_ - line.text.size()));
  line.length += n;
  last_ = bytes[n - 1];
}

bool LineReader::Next(RawLine& line) {
  line.text.clear();
  line.length = 0;
  line.bare_lf = false;
  last_ = 0;
  bool ended = false;  // by a line feed
  while (!done_) {
    if (pos_ == end_ && !Fill()) {
      done_ = true;
      break;
    }
    const char* p = buffer_.data() + pos_;
    const std::size_t n = end_ - pos_;
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', n));
    std::size_t take = lf ? static_cast<std::size_t>(lf - p) : n;
    if (stop_at_ctrl_z_) {
      if (const auto* z = static_cast<const char*>(std::memchr(p, kCtrlZ, take))) {
        Take(p, static_cast<std::size_t>(z - p), line);
        pos_ += static_cast<std::size_t>(z - p) + 1;
        done_ = true;
        ctrl_z_line_ = number_ + 1;
        break;
      }
    }
    Take(p, take, line);
    pos_ += take;
    if (lf) {
      crc_.Add("\n");
      ++pos_;
      ended = true;
      break;
    }
  }
  if (!ended && line.length == 0) return false;
  if (ended) {
    if (last_ == '\r') {
      // A cut text may not hold the carriage return: when 3 bytes of "abc\r\n" are kept, text is
      // "abc" and length 4, so only length drops, to 3.
      if (line.text.size() == line.length) line.text.pop_back();
      --line.length;
    } else {
      line.bare_lf = true;
    }
  }
  line.number = ++number_;
  return true;
}

bool LineReader::TextAfterCtrlZ() {
  if (!ended_at_ctrl_z()) return false;
  while (true) {
    for (; pos_ < end_; ++pos_) {
      const char c = buffer_[pos_];
      if (c != '\r' && c != '\n' && c != kCtrlZ) return true;
    }
    if (!Fill()) return false;
  }
}

std::string LineReader::RestAfterCtrlZ(std::size_t limit) {
  std::string rest;
  if (!ended_at_ctrl_z()) return rest;
  do {
    rest.append(buffer_.data() + pos_, std::min(end_ - pos_, limit - rest.size()));
    pos_ = end_;
  } while (rest.size() < limit && Fill());
  return rest;
}

LineReader::Source ReadFrom(std::string_view bytes) {
  // Shared, so that copies of the returned function go on from one common position.
  auto rest = std::make_shared<std::string_view>(bytes);
  return [rest](char* buffer, std::size_t n) {
    const std::size_t k = std::min(n, rest->size());
    std::memcpy(buffer, rest->data(), k);
    rest->remove_prefix(k);
    return k;
  };
}

}  // namespace milim::author
