/*
 * Converts lines between reading order and display order by running the same right-to-left layout
 * in both directions. Both conversions go through Reorder, which decodes code page 862, lays the
 * line out and moves each mark and points code with its character. For a stored text,
 * CodesUnderText first lines the mark codes up with the characters, and its result then feeds
 * ToReadingOrder and the decoding to text.
 */
#include "bidi.h"

#include <vector>

#include "bidi_algorithm.h"
#include "kinds/points_block.h"

namespace milim::author {

namespace {

struct Reordered {
  std::string chars;
  std::string marks;
  std::string points;
};

// Lays out code page 862 characters (and their codes) as a right-to-left paragraph shows them.
Reordered Reorder(std::string_view chars, std::string_view marks, std::string_view points) {
  // Points are kept only when there is exactly one per character; otherwise the result has none.
  // Short marks are filled up with kNoMark.
  Reordered out{
      std::string(chars.size(), ' '), std::string(chars.size(), kNoMark),
      std::string(points.size() == chars.size() ? chars.size() : 0, kinds::points::kNoPoints)};
  std::u32string logical(chars.size(), U' ');
  for (std::size_t i = 0; i < chars.size(); ++i)
    logical[i] = FromCp862(static_cast<unsigned char>(chars[i]));
  const VisualLine line = RightToLeftLine(logical);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const auto v = static_cast<std::size_t>(line.to_visual[i]);
    // The character is read at v, where it is already mirrored, while its codes still stand at i.
    const std::optional<unsigned char> b = ToCp862(line.chars[v]);
    // A mirrored glyph outside the code page keeps the character as it was.
    out.chars[v] = b ? static_cast<char>(*b) : chars[i];
    if (i < marks.size()) out.marks[v] = marks[i];
    if (!out.points.empty()) out.points[v] = points[i];
  }
  return out;
}

}  // namespace

StoredText ToDisplayOrder(const LogicalText& text) {
  Reordered r = Reorder(text.chars, text.marks, text.points);
  StoredText out{std::move(r.chars), std::move(r.marks) + ';'};
  out.points = std::move(r.points);
  return out;
}

LogicalText ToReadingOrder(std::string_view display_text, std::string_view codes,
                           std::string_view points) {
  Reordered r = Reorder(display_text, codes, points);
  return {std::move(r.chars), std::move(r.marks), std::move(r.points)};
}

std::string CodesUnderText(const StoredText& stored) {
  const int n = static_cast<int>(stored.text.size());
  const int len = static_cast<int>(stored.marks.size());
  std::string codes(stored.text.size(), static_cast<char>(kNoMark));
  for (int i = 1; i <= len && i <= 40; ++i) {
    const char c = stored.marks[static_cast<std::size_t>(i - 1)];
    if (c == ';') break;
    // With 5 characters and 5 codes plus ";", len is 6 and j equals i. With one code fewer, j is i
    // + 1, so the first character stays without a code.
    const int j = i + n + 1 - len;  // the character whose cell the game draws code i in
    if (j >= 1 && j <= n) codes[static_cast<std::size_t>(j - 1)] = c;
  }
  return codes;
}

std::u32string ReadingText(const StoredText& stored) {
  return DecodeToSource(ToReadingOrder(stored.text, CodesUnderText(stored), stored.points));
}

std::string Readable(const StoredText& stored) {
  return EncodeUtf8(ReadingText(stored));
}

}  // namespace milim::author
