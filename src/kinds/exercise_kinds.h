// The kinds of exercise, one line each: the menu line that chooses it, its data files, the
// screen it is played on, the titles it shows and the keyword of its source files. The menu
// takes its lines from this table and the exit line after them; the data-folder lookup, the
// authoring tool and the tests read the same list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/cp862.h"

namespace milim::kinds {

// A text in code page 862 from a UTF-8 literal, made at compile time and kept for the whole run.
template <Utf8Literal S>
inline constexpr auto kCp862 = cp862_detail::Convert(S.bytes);

// In the order of the table.
enum class Kind { kPairs, kOpposites, kSynonyms, kOddWordOut, kSentences };

// The screen a kind is played on; its run, its keys and the content rules of its sources go
// with it.
enum class Layout {
  kMatching,    // five items, each with a blank for its answer, over a bank of nine words
  kOddWordOut,  // nine rows of five words; the pupil frames the word that does not belong
  kSentences,   // five sentences with a blank each over a bank of nine words
};

// One screen of a data file: entries of four lines (a text, its marks, the answer, its marks)
// and the extra words of the bank, two lines each.
struct ScreenForm {
  int entries;
  int extras;
  constexpr int Lines() const { return 4 * entries + 2 * extras; }
};
inline constexpr ScreenForm kItemScreen{5, 4};  // five items and four more bank words
inline constexpr ScreenForm kRowScreen{9, 0};   // nine rows

struct ExerciseKind {
  Kind kind;
  char digit;                // its line's digit in the exercise menu
  std::string_view prefix;   // its data files: prefix, level digit, ".Txt"
  std::string_view keyword;  // the "kind:" line of its source files
  Layout layout;
  ScreenForm screen;           // a screen of its data file
  std::string_view menu_text;  // its menu line (code page 862), before "  ." and the digit
  std::string_view title;      // the title of its screens (code page 862)
};

inline constexpr ExerciseKind kKinds[] = {
    {Kind::kPairs, '1', "TowW", "pairs", Layout::kMatching, kItemScreen,
     kCp862<" םילימ ידמצ">.view(), kCp862<"םילימ  ידמצ">.view()},
    {Kind::kOpposites, '2', "NegaW", "opposites", Layout::kMatching, kItemScreen,
     kCp862<" ןכופהו  םילימ">.view(), kCp862<"ןכופהו   םילימ">.view()},
    {Kind::kSynonyms, '3', "SameW", "synonyms", Layout::kMatching, kItemScreen,
     kCp862<"  תופדרנ םילימ">.view(), kCp862<"תופדרנ  םילימ">.view()},
    {Kind::kOddWordOut, '4', "OutW", "odd-word-out", Layout::kOddWordOut, kRowScreen,
     kCp862<"ןפוד תואצוי םילימ">.view(), kCp862<"ןפוד תואצוי םילימ">.view()},
    {Kind::kSentences, '5', "CompS", "sentences", Layout::kSentences, kItemScreen,
     kCp862<"   םיטפשמ תמלשה">.view(), kCp862<"םיטפשמ  תמלשה">.view()},
};
inline constexpr std::size_t kCount = std::size(kKinds);

// The exercise menu: a line for each kind, then the exit line with the next digit.
inline constexpr int kMenuLines = static_cast<int>(kCount) + 1;
inline constexpr std::uint8_t kExitDigit = static_cast<std::uint8_t>('1' + kCount);

// The level digits of the data files' names: '1' hard, '2' medium, '3' easy.
inline constexpr std::string_view kLevelDigits = "123";

constexpr const ExerciseKind& Of(Kind kind) {
  return kKinds[static_cast<std::size_t>(kind)];
}

// The kind whose menu line has `digit`; null for any other code, the exit digit included.
constexpr const ExerciseKind* FindByDigit(std::uint8_t digit) {
  for (const ExerciseKind& k : kKinds)
    if (static_cast<std::uint8_t>(k.digit) == digit) return &k;
  return nullptr;
}

// The name of a kind's data file at a level, as the game opens it ("TowW3.Txt").
inline std::string FileName(const ExerciseKind& kind, char level) {
  return std::string(kind.prefix) + level + ".Txt";
}

namespace detail {

constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// What the game and the tools rely on: the lines in the order of Kind with consecutive digits,
// files and keywords that tell the kinds apart (files are found whatever their case), and each
// layout's own form of screen.
constexpr bool TableHolds() {
  for (std::size_t i = 0; i < kCount; ++i) {
    const ExerciseKind& k = kKinds[i];
    if (k.kind != static_cast<Kind>(i) || k.digit != static_cast<char>('1' + i)) return false;
    const ScreenForm want = k.layout == Layout::kOddWordOut ? kRowScreen : kItemScreen;
    if (k.screen.entries != want.entries || k.screen.extras != want.extras) return false;
    if (k.prefix.empty() || k.keyword.empty() || k.menu_text.empty() || k.title.empty())
      return false;
    for (std::size_t j = 0; j < i; ++j)
      if (SameIgnoringCase(kKinds[j].prefix, k.prefix) || kKinds[j].keyword == k.keyword)
        return false;
  }
  return true;
}

}  // namespace detail

static_assert(detail::TableHolds(), "kKinds: a line is out of order or repeats another's files");
static_assert(kExitDigit <= '9', "the exit line needs a digit of its own");

}  // namespace milim::kinds
