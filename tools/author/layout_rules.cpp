/*
 * Checks the texts of one screen at a time and passes what it finds to the Diagnostics, returning
 * nothing, so one run can report several problems. CheckScreen looks at both texts of an entry for
 * control characters and misplaced marks, then applies the checks of the kind's layout; the
 * comparison of lengths across the bank and the extra words come after the entries. A text whose
 * line is 0 counts as absent, and the length and mark checks pass over it. OddWordPlaces keeps its
 * tally across screens, so Report belongs after the last Add.
 */
#include "layout_rules.h"

#include <algorithm>
#include <array>
#include <vector>

namespace milim::author {

namespace {

std::string Quoted(const StoredText& t) {
  return QuotedText(ReadingText(t));
}

// Stored texts hold one byte per character, so the byte count is the character count that the
// limits and messages use.
int Length(const StoredText& t) {
  return static_cast<int>(t.text.size());
}

void CheckLength(const StoredText& t, int max, const char* what, Diagnostics& diag) {
  if (t.line == 0) return;
  if (t.text.empty()) {
    diag.Error(t.line, std::string(what) + " is empty");
    return;
  }
  if (Length(t) > max) {
    diag.Error(t.line, std::string(what) + " " + Quoted(t) + " has " + std::to_string(Length(t)) +
                           " characters; at most " + std::to_string(max) + " fit");
  }
}

void CheckCharacters(const StoredText& t, Diagnostics& diag) {
  for (char c : t.text) {
    // Where char is signed, Hebrew letters (0x80 and up) would be negative without this cast and
    // pass for control characters.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%02Xh", b);
      diag.Error(t.line, "control character " + std::string(buf) + " in the text");
      return;
    }
  }
}

// The runs of underscores in a stored text: (first index, length).
std::vector<std::pair<std::size_t, std::size_t>> Blanks(const std::string& text) {
  // For "ab__c_" the result is (2, 2) and (5, 1); a text without underscores gives an empty list.
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '_') {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && text[j] == '_') ++j;
    runs.emplace_back(i, j - i);
    i = j;
  }
  return runs;
}

// Keeps empty pieces: "a  b" gives "a", "" and "b", and an empty text gives one empty word.
// CheckRow relies on this to notice doubled spaces and spaces at the ends.
std::vector<std::string> SplitOnSpaces(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (true) {
    const std::size_t sp = text.find(' ', start);
    words.push_back(text.substr(start, sp == std::string::npos ? std::string::npos : sp - start));
    if (sp == std::string::npos) break;
    start = sp + 1;
  }
  return words;
}

void CheckSentence(const Entry& e, Diagnostics& diag) {
  CheckLength(e.base, kMaxSentence, "sentence", diag);
  CheckLength(e.fit, kMaxAnswer, "answer", diag);
  if (e.base.line == 0) return;
  const auto blanks = Blanks(e.base.text);
  if (blanks.empty()) {
    diag.Error(e.base.line, "sentence " + Quoted(e.base) + " has no blank (a run of \"_\")");
  } else if (blanks.size() > 1) {
    diag.Error(e.base.line, "sentence " + Quoted(e.base) + " has " + std::to_string(blanks.size()) +
                                " blanks; it needs exactly one");
  } else if (e.fit.line != 0 && e.fit.text.size() > blanks[0].second) {
    diag.Error(e.fit.line, "answer " + Quoted(e.fit) + " has " + std::to_string(Length(e.fit)) +
                               " characters but its blank only " +
                               std::to_string(blanks[0].second));
  } else if (e.fit.line != 0 && !e.fit.text.empty() && e.fit.text.size() < blanks[0].second) {
    // A blank of 5 with an answer of 3 would keep two underscores on the screen. This breaks a
    // content rule, while an answer too long for its blank is an error. An empty answer is left
    // out because CheckLength has already reported it.
    diag.Rule(e.base.line, "the blank has " + std::to_string(blanks[0].second) +
                               " underscores but the answer " + Quoted(e.fit) + " has " +
                               std::to_string(Length(e.fit)) +
                               " characters; a right answer would leave underscores (write the "
                               "blank \"___\" to have it made as long as the answer)");
  }
}

// The blank's length must not give the answer away: every answer has another word of its
// length in the screen's bank.
void CheckBankLengths(const Screen& screen, Diagnostics& diag) {
  // Holds pointers rather than copies, so that the search below can tell the answer itself from
  // another word of the bank by its address.
  std::vector<const StoredText*> bank;
  for (const Entry& e : screen.entries) bank.push_back(&e.fit);
  for (const StoredText& x : screen.extras) bank.push_back(&x);
  for (const Entry& e : screen.entries) {
    if (e.fit.line == 0 || e.fit.text.empty()) continue;
    const bool matched = std::any_of(bank.begin(), bank.end(), [&](const StoredText* other) {
      return other != &e.fit && other->line != 0 && other->text.size() == e.fit.text.size();
    });
    if (!matched) {
      diag.Rule(e.fit.line, "the answer " + Quoted(e.fit) + " is the only word of the bank with " +
                                std::to_string(Length(e.fit)) +
                                " characters, so its blank's length gives it away");
    }
  }
}

// Where the odd word stands in its row, counted from 1 in reading order; 0 when the row is
// not five words holding it once.
int OddWordPlace(const Entry& e) {
  if (e.base.line == 0 || e.fit.line == 0) return 0;
  // The row and the odd word are both turned to reading order, so that they can be compared and
  // the index counts from the first word as read.
  const std::vector<std::string> words =
      SplitOnSpaces(ToReadingOrder(e.base.text, CodesUnderText(e.base)).chars);
  const std::string odd = ToReadingOrder(e.fit.text, CodesUnderText(e.fit)).chars;
  if (words.size() != 5 || std::count(words.begin(), words.end(), odd) != 1) return 0;
  // With the odd word fourth of five, find lies 3 past the beginning and the result is 4.
  return static_cast<int>(std::find(words.begin(), words.end(), odd) - words.begin()) + 1;
}

void CheckRow(const Entry& e, Diagnostics& diag) {
  CheckLength(e.base, kMaxRow, "row", diag);
  if (e.base.line == 0 || e.base.text.empty()) return;
  const std::vector<std::string> words = SplitOnSpaces(e.base.text);
  // Must come before the count of words: "a b  c d" splits into five pieces, one of them empty,
  // and would otherwise pass as a row of five.
  const bool bad_spacing =
      std::any_of(words.begin(), words.end(), [](const std::string& w) { return w.empty(); });
  if (bad_spacing) {
    diag.Error(e.base.line, "row " + Quoted(e.base) +
                                " must have its words separated by single spaces, with none at "
                                "its ends");
  } else if (words.size() != 5) {
    diag.Error(e.base.line, "row " + Quoted(e.base) + " has " + std::to_string(words.size()) +
                                " words; it needs 5");
  }
  if (e.fit.line == 0) return;
  if (e.fit.text.empty()) {
    diag.Error(e.fit.line, "the odd word is empty; every word of the row would count as right");
    return;
  }
  // Compares whole stored words byte for byte, without their marks, so the odd word is not found
  // inside a longer one.
  const auto count = std::count(words.begin(), words.end(), e.fit.text);
  if (count == 0) {
    diag.Error(e.fit.line, "the odd word " + Quoted(e.fit) + " is not one of the words of its row");
  } else if (count > 1) {
    diag.Error(e.fit.line, "the odd word " + Quoted(e.fit) + " stands " + std::to_string(count) +
                               " times in its row");
  }
}

}  // namespace

void CheckMarks(const StoredText& t, Diagnostics& diag) {
  if (t.line == 0 || t.missing_marks) return;
  // The mark line is taken to stand right below its text, so the messages name the line after the
  // text's.
  const int line = t.line + 1;
  const std::size_t semi = t.marks.find(';');
  if (semi == std::string::npos) {
    diag.Error(line, "mark line has no \";\"");
    return;
  }
  // Only a ";" in the last place passes. In "ab;c" semi is 2 and the size 4, so one character (4 -
  // 2 - 1) is reported after it.
  if (semi + 1 != t.marks.size()) {
    diag.Error(line, "mark line has " + std::to_string(t.marks.size() - semi - 1) +
                         " characters after \";\"; they shift every mark to the left");
    return;
  }
  // The loop below uses one index for both marks and text, so their lengths must agree before it
  // runs.
  if (semi != t.text.size()) {
    diag.Error(line, "mark line has " + std::to_string(semi) + " codes for a text of " +
                         std::to_string(t.text.size()) + " characters");
    return;
  }
  for (std::size_t i = 0; i < semi; ++i) {
    const auto code = static_cast<unsigned char>(t.marks[i]);
    if (PointingOfCode(code) && !IsHebrewLetter(static_cast<unsigned char>(t.text[i]))) {
      diag.Error(line, "mark code at position " + std::to_string(i + 1) +
                           " stands under a character that is not a letter");
      return;
    }
  }
}

void CheckScreen(Kind kind, const Screen& screen, Diagnostics& diag) {
  for (const Entry& e : screen.entries) {
    CheckCharacters(e.base, diag);
    CheckCharacters(e.fit, diag);
    CheckMarks(e.base, diag);
    CheckMarks(e.fit, diag);
    switch (kinds::Of(kind).layout) {
      case kinds::Layout::kSentences:
        CheckSentence(e, diag);
        break;
      case kinds::Layout::kOddWordOut:
        CheckRow(e, diag);
        break;
      case kinds::Layout::kMatching:
        CheckLength(e.base, kMaxItemWord, "item word", diag);
        CheckLength(e.fit, kMaxAnswer, "answer", diag);
        break;
    }
  }
  // Needs the answers and the extra words together, so it runs once per screen and not once per
  // entry.
  if (HasSentences(kind)) CheckBankLengths(screen, diag);
  for (const StoredText& x : screen.extras) {
    CheckCharacters(x, diag);
    CheckMarks(x, diag);
    CheckLength(x, kMaxAnswer, "bank word", diag);
    if (x.line == 0) continue;
    // Spelling alone decides, and the marks play no part. The first item with that answer is named
    // and the search ends there.
    for (std::size_t k = 0; k < screen.entries.size(); ++k) {
      if (screen.entries[k].fit.line != 0 && screen.entries[k].fit.text == x.text) {
        diag.Warning(x.line, "bank word " + Quoted(x) + " is spelled like the answer of item " +
                                 std::to_string(k + 1) + " and counts as its answer");
        break;
      }
    }
  }
}

void OddWordPlaces::Add(const Screen& screen) {
  for (const Entry& e : screen.entries) {
    if (e.base.line == 0) continue;
    // Also counts rows whose odd word has no place (OddWordPlace gives 0), so the third in Report
    // is taken of all rows present.
    ++rows_;
    if (const int place = OddWordPlace(e); place > 0)
      lines_at_[static_cast<std::size_t>(place - 1)].push_back(e.base.line);
  }
}

void OddWordPlaces::Report(Diagnostics& diag) const {
  // The division rounds down, so 10 rows allow 3 in one place. With one or two rows it would give
  // 0 and a single row would already be too many, hence the minimum of 1.
  const std::size_t most = static_cast<std::size_t>(std::max(1, rows_ / 3));
  for (std::size_t p = 0; p < lines_at_.size(); ++p) {
    if (lines_at_[p].size() <= most) continue;
    // The list is longer than most here, so this index exists. With most at 3 it is the fourth row
    // added for that place.
    diag.Rule(lines_at_[p][most],
              "the odd word is word " + std::to_string(p + 1) +
                  " of its row (in reading order) in " + std::to_string(lines_at_[p].size()) +
                  " of the file's " + std::to_string(rows_) + " rows; at most a third (" +
                  std::to_string(most) + ") may share a place, and this row is the first beyond");
  }
}

}  // namespace milim::author
