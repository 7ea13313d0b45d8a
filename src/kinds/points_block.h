// The points block of an exercise file: the points that the file's mark lines cannot carry (the
// shin and sin dots, and the dagesh wherever it stands), for the full-pointing view. It follows
// the file's text after a Ctrl-Z, where the game's reader of the text stops, so that every
// reader of the text reads the file as it would without it. milim-author writes it and reads
// it back, the game reads it for the full view; content/exercises/FORMAT.md describes it.
//
//   Ctrl-Z
//   milim-points 1      CR LF   the name and the version
//   lines N             CR LF   the text lines of the file (not the mark lines)
//   text XXXXXXXX       CR LF   the CRC-32 of the file's bytes before the Ctrl-Z
//   CODES               CR LF   N lines: one code per character of that text line, as the
//   ...                         game keeps it (its first 255), in display order
//   check XXXXXXXX      CR LF   the CRC-32 of the block from "milim-points" to here
//   (Ctrl-Z bytes only, or nothing)
//
// A code is a digit: '0' plus 1 for a dagesh, 2 for the shin dot, 4 for the sin dot. A block
// that breaks any of this, or does not fit its text, is ignored as a whole.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace milim::kinds::points {

inline constexpr char kCtrlZ = '\x1A';
inline constexpr std::string_view kName = "milim-points";
inline constexpr int kVersion = 1;
// The block's bytes after the Ctrl-Z, padding included: a reader holds no more.
inline constexpr std::size_t kMaxBlockBytes = std::size_t{1} << 20;
// The longest text line the game keeps, and so the longest line of codes.
inline constexpr std::size_t kMaxLine = 255;

// The points of one character.
inline constexpr unsigned kDagesh = 1;
inline constexpr unsigned kShinDot = 2;
inline constexpr unsigned kSinDot = 4;
inline constexpr char kNoPoints = '0';

constexpr char CodeOf(unsigned bits) {
  return static_cast<char>('0' + bits);
}
// The points a code stands for; nullopt for a character that is no code (the two dots together
// are none: a letter is shin or sin).
constexpr std::optional<unsigned> BitsOf(char code) {
  if (code < '0' || code > '5') return std::nullopt;
  return static_cast<unsigned>(code - '0');
}

// Code page 862 letters.
inline constexpr unsigned char kShin = 0x99;
inline constexpr unsigned char kTav = 0x9A;

// The letters in which the full view draws a dagesh: those whose glyph keeps a place clear for
// it (the font's test holds the glyphs to this list). Alef, het, ayin and the final nun, pe and
// tsadi have ink there.
constexpr bool TakesDagesh(unsigned char letter) {
  switch (letter) {
    case 0x80:  // alef
    case 0x87:  // het
    case 0x8F:  // final nun
    case 0x92:  // ayin
    case 0x93:  // final pe
    case 0x95:  // final tsadi
      return false;
    default:
      return letter >= 0x80 && letter <= 0x9A;
  }
}

// Whether the code may stand on the character: a dagesh only in a letter that takes one, a dot
// only on shin.
constexpr bool CodeFits(char code, unsigned char ch) {
  const std::optional<unsigned> bits = BitsOf(code);
  if (!bits) return false;
  if ((*bits & kDagesh) != 0 && !TakesDagesh(ch)) return false;
  if ((*bits & (kShinDot | kSinDot)) != 0 && ch != kShin) return false;
  return true;
}

// A line of codes for a text line: one code that fits each of its characters.
constexpr bool CodesFit(std::string_view codes, std::string_view text) {
  if (codes.size() != text.size()) return false;
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (!CodeFits(codes[i], static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// CRC-32 (the polynomial of zlib and PNG), fed a piece at a time.
class Crc32 {
 public:
  constexpr void Add(std::string_view bytes) {
    for (const char c : bytes)
      state_ = kTable[(state_ ^ static_cast<unsigned char>(c)) & 0xFFu] ^ (state_ >> 8);
  }
  constexpr std::uint32_t value() const { return ~state_; }

 private:
  static constexpr std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t state_ = 0xFFFFFFFFu;
};

constexpr std::uint32_t Crc32Of(std::string_view bytes) {
  Crc32 crc;
  crc.Add(bytes);
  return crc.value();
}

namespace detail {

inline std::string Hex(std::uint32_t v) {
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, v >>= 4)
    out[static_cast<std::size_t>(i)] = "0123456789abcdef"[v & 15u];
  return out;
}

// The next line of `rest` ended by CR LF, taken off it; nullopt when no CR LF is left.
inline std::optional<std::string_view> TakeLine(std::string_view& rest) {
  const std::size_t end = rest.find("\r\n");
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = rest.substr(0, end);
  rest.remove_prefix(end + 2);
  return line;
}

// "KEY VALUE" -> VALUE, or nullopt.
inline std::optional<std::string_view> Field(std::string_view line, std::string_view key) {
  if (line.size() <= key.size() + 1 || !line.starts_with(key) || line[key.size()] != ' ')
    return std::nullopt;
  return line.substr(key.size() + 1);
}

inline std::optional<std::uint32_t> ParseHex(std::string_view s) {
  if (s.size() != 8) return std::nullopt;
  std::uint32_t v = 0;
  for (const char c : s) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return std::nullopt;
    v = v << 4 | static_cast<std::uint32_t>(d);
  }
  return v;
}

}  // namespace detail

// The bytes that follow the Ctrl-Z: the block for `lines` (the codes of each text line, in file
// order) of a text whose bytes before the Ctrl-Z have the CRC-32 `text_crc`.
inline std::string FormatBlock(std::uint32_t text_crc, const std::vector<std::string>& lines) {
  std::string out = std::string(kName) + " " + std::to_string(kVersion) + "\r\n";
  out += "lines " + std::to_string(lines.size()) + "\r\n";
  out += "text " + detail::Hex(text_crc) + "\r\n";
  for (const std::string& codes : lines) out += codes + "\r\n";
  out += "check " + detail::Hex(Crc32Of(out)) + "\r\n";
  return out;
}

// A block read: its lines of codes, or why it is ignored. Whether the lines fit the file's text
// lines (their number, and CodesFit) is the reader's to check.
struct ParsedBlock {
  std::vector<std::string> lines;
  std::string_view problem;  // empty: the block is valid
};

// Reads the bytes after the Ctrl-Z of a text whose bytes before it have the CRC-32 `text_crc`.
inline ParsedBlock ParseBlock(std::string_view bytes, std::uint32_t text_crc) {
  const auto fail = [](std::string_view why) { return ParsedBlock{{}, why}; };
  if (bytes.size() > kMaxBlockBytes) return fail("it is larger than 1 MiB");
  std::string_view rest = bytes;
  const std::optional<std::string_view> head = detail::TakeLine(rest);
  const std::optional<std::string_view> version = head ? detail::Field(*head, kName) : std::nullopt;
  if (!version) return fail("it does not begin with \"milim-points\"");
  if (*version != std::to_string(kVersion)) return fail("it is of another version");
  const std::optional<std::string_view> count_line = detail::TakeLine(rest);
  const std::optional<std::string_view> count =
      count_line ? detail::Field(*count_line, "lines") : std::nullopt;
  std::size_t n = 0;
  if (!count || count->empty() || (count->size() > 1 && (*count)[0] == '0') ||
      std::from_chars(count->data(), count->data() + count->size(), n).ptr !=
          count->data() + count->size() ||
      n > kMaxBlockBytes / 2)
    return fail("its line count is not a number");
  const std::optional<std::string_view> text_line = detail::TakeLine(rest);
  const std::optional<std::uint32_t> text =
      text_line ? detail::ParseHex(detail::Field(*text_line, "text").value_or("")) : std::nullopt;
  if (!text) return fail("it has no CRC of the text");
  if (*text != text_crc) return fail("it was made for another text");
  ParsedBlock block;
  block.lines.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    const std::optional<std::string_view> codes = detail::TakeLine(rest);
    if (!codes) return fail("it has fewer lines than it says");
    if (codes->size() > kMaxLine) return fail("a line is longer than 255 codes");
    for (const char c : *codes)
      if (!BitsOf(c)) return fail("a line holds a character that is no code");
    block.lines.emplace_back(*codes);
  }
  const std::size_t checked = bytes.size() - rest.size();
  const std::optional<std::string_view> check_line = detail::TakeLine(rest);
  const std::optional<std::uint32_t> check =
      check_line ? detail::ParseHex(detail::Field(*check_line, "check").value_or(""))
                 : std::nullopt;
  if (!check) return fail("it has more lines than it says, or no check value");
  if (*check != Crc32Of(bytes.substr(0, checked))) return fail("its check value is wrong");
  if (rest.find_first_not_of(kCtrlZ) != std::string_view::npos)
    return fail("something follows its check value");
  return block;
}

}  // namespace milim::kinds::points
