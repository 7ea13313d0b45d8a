// The rules every screen of an exercise file keeps so that the game shows it as meant: mark
// lines that fit their texts, texts that fit the screen, a blank in every sentence, an odd word
// that stands in its row. Shared by building (on the texts just made) and checking (on a file).
// Besides them, content rules that keep an exercise fair: a blank exactly as long as its answer
// and of a length that another bank word shares, the odd words spread over their rows' places.
#pragma once

#include <array>
#include <vector>

#include "diagnostics.h"
#include "exercise.h"

namespace milim::author {

// Longest texts, in stored characters.
constexpr int kMaxItemWord = 14;
constexpr int kMaxAnswer = 11;  // answers and the other bank words
constexpr int kMaxSentence = 34;
constexpr int kMaxRow = 34;

// Checks one screen's texts; the number of entries is the reader's business.
void CheckScreen(Kind kind, const Screen& screen, Diagnostics& diag);

// Gathers, screen by screen, where the odd word of each row stands, and reports a place that
// holds more than a third of the file's rows: the odd words must be spread over the five.
class OddWordPlaces {
 public:
  void Add(const Screen& screen);
  void Report(Diagnostics& diag) const;

 private:
  std::array<std::vector<int>, 5> lines_at_;  // the rows' lines, for each place
  int rows_ = 0;
};

// Checks a mark line against its text: one code per character, ";" last, codes only under
// letters.
void CheckMarks(const StoredText& t, Diagnostics& diag);

}  // namespace milim::author
