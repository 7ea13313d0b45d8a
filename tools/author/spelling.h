// Spelling: the words of the exercises that Debian's hspell does not know, less those listed
// with their reason in the file of words that hspell cannot know (the short spelling that goes
// with the points, loanwords).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"
#include "exercise.h"

namespace milim::author {

// The list's name; it lives beside the sources.
constexpr std::string_view kUnknownWordsFile = "hspell-unknown.txt";

// Unpointed word -> why hspell does not know it.
using UnknownWords = std::map<std::u32string, std::string>;

// Reads the list: one entry a line, the unpointed word, a tab and the reason; "#" starts a
// comment line; blank lines are ignored. Malformed lines are errors.
UnknownWords ReadUnknownWords(std::string_view bytes, Diagnostics& diag);

// The Hebrew words of a text: its runs of letters, without their points or, `with_points`,
// with them.
std::vector<std::u32string> HebrewWords(std::u32string_view text, bool with_points = false);

// The words hspell does not know; nullopt when hspell cannot be run (it is not installed).
std::optional<std::set<std::u32string>> HspellUnknown(const std::set<std::u32string>& words);

// Reports, on its line, every word of the texts that hspell does not know and the list does not
// hold, as a content rule. Nothing when hspell cannot be run.
void CheckSpelling(const std::vector<LineText>& texts, const UnknownWords& list,
                   Diagnostics& diag);

// The same for a file read screen by screen: the texts are looked up a batch at a time, so that
// no file, however large, makes one large batch.
class SpellingCheck {
 public:
  SpellingCheck(const UnknownWords& list, Diagnostics& diag) : list_(list), diag_(diag) {}
  void Add(const LineText& text);
  void Finish();

 private:
  const UnknownWords& list_;
  Diagnostics& diag_;
  std::vector<LineText> texts_;
  std::size_t letters_ = 0;
};

}  // namespace milim::author
