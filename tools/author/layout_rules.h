// The rules every screen of an exercise file keeps so that the game shows it as meant: mark
// lines that fit their texts, texts that fit the screen, a blank in every sentence, an odd word
// that stands in its row. Shared by building (on the texts just made) and checking (on a file).
// Besides them, content rules that keep an exercise fair: a blank exactly as long as its answer
// and of a length that another bank word shares, the odd words spread over their rows' places.
#pragma once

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

// Checks that the odd words of an odd-word-out file are spread over the five places of their
// rows: at most a third of the rows may have theirs at any one place.
void CheckOddWordPlaces(const Exercise& exercise, Diagnostics& diag);

// Checks a mark line against its text: one code per character, ";" last, codes only under
// letters.
void CheckMarks(const StoredText& t, Diagnostics& diag);

}  // namespace milim::author
