/*
 * Finds the Hebrew words in the exercises' texts and reports those that neither hspell nor the
 * list of exceptions knows. CheckSpelling goes through the texts twice: once to gather one set of
 * words for a single lookup, then again to place each report on its line. SpellingCheck collects
 * texts and hands them over in batches; Finish must follow the last Add, or the texts still held
 * go unchecked.
 */
#include "spelling.h"

#include <algorithm>

#include "hebrew_text.h"
#include "reason_list.h"

namespace milim::author {

UnknownWords ReadUnknownWords(std::string_view bytes, Diagnostics& diag) {
  UnknownWords list;
  ReadReasonList(bytes, diag, [&](const ReasonEntry& e) {
    const std::optional<std::u32string> word = DecodeUtf8(e.entry);
    if (!word || word->empty() || !std::all_of(word->begin(), word->end(), IsUnicodeLetter)) {
      diag.Error(e.line, "the word of an entry must be Hebrew letters without points");
    } else if (!list.emplace(*word, std::string(e.reason)).second) {
      // emplace leaves the first entry and its reason in place.
      diag.Error(e.line, QuotedText(*word) + " is listed twice");
    }
  });
  return list;
}

std::vector<std::u32string> HebrewWords(std::u32string_view text, bool with_points) {
  std::vector<std::u32string> words;
  std::u32string word;
  for (char32_t c : text) {
    if (IsUnicodePoint(c)) {
      // A point with no letter before it is dropped, so a word never begins with one.
      if (with_points && !word.empty()) word += c;
      continue;
    }
    if (IsUnicodeLetter(c)) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

void CheckSpelling(const std::vector<LineText>& texts, const UnknownWords& list,
                   Diagnostics& diag) {
  std::set<std::u32string> words;
  for (const LineText& t : texts)
    for (std::u32string& w : HebrewWords(t.text)) words.insert(std::move(w));
  if (words.empty()) return;
  const std::optional<std::set<std::u32string>> unknown = HspellUnknown(words);
  if (!unknown) return;
  for (const LineText& t : texts) {
    std::set<std::u32string> reported;
    for (const std::u32string& w : HebrewWords(t.text)) {
      // The insert stands last, so just the words to be reported are remembered: a repeat within
      // one text is reported once, but another text with the same word gets its own report.
      if (!unknown->count(w) || list.count(w) || !reported.insert(w).second) continue;
      diag.Rule(t.line, "hspell does not know " + QuotedText(w) +
                            "; mend the word, or list it with its reason in " +
                            std::string(kUnknownWordsFile));
    }
  }
}

void SpellingCheck::Add(const LineText& text) {
  constexpr std::size_t kBatchLetters = 1 << 20;
  texts_.push_back(text);
  letters_ += text.text.size();
  // Spaces and points count too. A text is not split, so a batch can pass 1048576 characters by
  // part of its last text.
  if (letters_ >= kBatchLetters) Finish();
}

void SpellingCheck::Finish() {
  CheckSpelling(texts_, list_, diag_);
  texts_.clear();
  letters_ = 0;
}

}  // namespace milim::author
