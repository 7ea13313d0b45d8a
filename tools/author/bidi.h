// Reading order <-> display order of one line of text, through the Unicode bidirectional
// algorithm (FriBidi on the desktop, bidi-js in the browser: bidi_algorithm.h) with a right-to-left
// paragraph, as the game shows its lines.
#pragma once

#include <string>
#include <string_view>

#include "hebrew_text.h"

namespace milim::author {

// One line as an exercise file stores it: characters in display order, and its mark line.
struct StoredText {
  std::string text;
  std::string marks;  // one code per character of text, then ";" (as read, it may be anything)
  int line = 0;       // where it came from: the source line, or the text line of the file;
                      // 0 for a text the file does not hold (a screen cut short)
  bool missing_marks = false;  // the file ends right after the text line
  // The full view's points codes, one per character of text (kinds/points_block.h); empty
  // when they are not known (a game file without a points block).
  std::string points = {};
  friend bool operator==(const StoredText& a, const StoredText& b) {
    return a.text == b.text && a.marks == b.marks && a.points == b.points;
  }
};

// Reading order -> display order; mirrored characters (brackets) take their mirror glyph. The
// mark codes and the points codes move with their characters, and ";" closes the mark line.
StoredText ToDisplayOrder(const LogicalText& text);

// Display order -> reading order for a text and its mark codes (one per character), and its
// points codes when it has them. The reordering is undone by running it again; a caller that
// must be sure checks the result with ToDisplayOrder.
LogicalText ToReadingOrder(std::string_view display_text, std::string_view codes,
                           std::string_view points = {});

// The codes that the game draws under each character of a stored text: it counts the mark line
// from its end, stops at the first ";" or after position 40, and ignores what falls outside the
// text. Characters without a code get kNoMark.
std::string CodesUnderText(const StoredText& stored);

// A stored text as a teacher reads it: reading order, with its points; and the same in UTF-8.
std::u32string ReadingText(const StoredText& stored);
std::string Readable(const StoredText& stored);

}  // namespace milim::author
