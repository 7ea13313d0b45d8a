#include "spelling.h"

#include <algorithm>

#include "hebrew_text.h"

namespace milim::author {

namespace {

constexpr bool IsLetter(char32_t c) {
  return c >= 0x05D0 && c <= 0x05EA;
}

constexpr bool IsPoint(char32_t c) {
  return c >= 0x0591 && c <= 0x05C7 && c != 0x05BE;
}

}  // namespace

UnknownWords ReadUnknownWords(std::string_view bytes, Diagnostics& diag) {
  UnknownWords list;
  int number = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view raw = bytes.substr(start, end - start);
    start = end + 1;
    ++number;
    if (raw.ends_with('\r')) raw.remove_suffix(1);
    const std::size_t first = raw.find_first_not_of(" \t");
    if (first == std::string_view::npos || raw[first] == '#') continue;
    const std::size_t tab = raw.find('\t', first);
    if (tab == std::string_view::npos) {
      diag.Error(number, "an entry needs the word, a tab and the reason");
      continue;
    }
    std::string_view spelled = raw.substr(first, tab - first);
    while (spelled.ends_with(' ')) spelled.remove_suffix(1);
    const std::optional<std::u32string> word = DecodeUtf8(spelled);
    const std::string_view reason = raw.substr(tab + 1);
    if (!word || word->empty() || !std::all_of(word->begin(), word->end(), IsLetter)) {
      diag.Error(number, "the word of an entry must be Hebrew letters without points");
    } else if (reason.find_first_not_of(" \t") == std::string_view::npos) {
      diag.Error(number, "the entry gives no reason");
    } else if (!list.emplace(*word, std::string(reason)).second) {
      diag.Error(number, QuotedText(*word) + " is listed twice");
    }
  }
  return list;
}

std::vector<std::u32string> HebrewWords(std::u32string_view text) {
  std::vector<std::u32string> words;
  std::u32string word;
  for (char32_t c : text) {
    if (IsPoint(c)) continue;
    if (IsLetter(c)) {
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
  if (letters_ >= kBatchLetters) Finish();
}

void SpellingCheck::Finish() {
  CheckSpelling(texts_, list_, diag_);
  texts_.clear();
  letters_ = 0;
}

}  // namespace milim::author
