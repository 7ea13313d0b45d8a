// An exercise file in memory: its kind and its screens of stored texts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bidi.h"
#include "kinds/exercise_kinds.h"

namespace milim::author {

// The kinds are the game's table (kinds/exercise_kinds.h); their file names, keywords and
// screens come from it.
using Kind = kinds::Kind;

// The keyword of a source file's "kind:" line, and back.
std::optional<Kind> KindFromKeyword(std::string_view keyword);
std::string_view KindKeyword(Kind kind);
// Every keyword, for a message: "pairs, opposites, ... or sentences".
std::string KindKeywordList();

// The kind an exercise file name stands for ("TowW3.Txt" -> pairs), ignoring case; nullopt for
// names the game never opens.
std::optional<Kind> KindFromFileName(const std::filesystem::path& file);

// The names of the exercise files the game reads, every kind at every level ("TowW1.Txt" ...).
std::vector<std::string> ExerciseFileNames();

// Rows (odd word out), or items with a word bank: words (the matching kinds) or sentences.
constexpr bool HasRows(Kind kind) {
  return kinds::Of(kind).layout == kinds::Layout::kOddWordOut;
}
constexpr bool HasSentences(Kind kind) {
  return kinds::Of(kind).layout == kinds::Layout::kSentences;
}
constexpr int EntriesPerScreen(Kind kind) {
  return kinds::Of(kind).screen.entries;
}
constexpr int ExtrasPerScreen(Kind kind) {
  return kinds::Of(kind).screen.extras;
}
constexpr int LinesPerScreen(Kind kind) {
  return kinds::Of(kind).screen.Lines();
}

// An item (text and answer) or a row (five words and the odd one).
struct Entry {
  StoredText base;
  StoredText fit;
};

struct Screen {
  int line = 0;  // the line the screen starts on
  std::vector<Entry> entries;
  std::vector<StoredText> extras;  // the bank words that answer no item
};

// Calls `f` on each text of the screen in the order of the file's text lines: each entry's text
// and answer, then the extra words.
template <typename Screen_, typename F>
void ForEachText(Screen_& screen, F&& f) {
  for (auto& e : screen.entries) {
    f(e.base);
    f(e.fit);
  }
  for (auto& x : screen.extras) f(x);
}

struct Exercise {
  Kind kind = Kind::kPairs;
  std::vector<Screen> screens;
};

// One text of an exercise in reading order with its points (Unicode), and its line.
struct LineText {
  std::u32string text;
  int line = 0;
};

}  // namespace milim::author
