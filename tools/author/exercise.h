// An exercise file in memory: its kind and its screens of stored texts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bidi.h"

namespace milim::author {

enum class Kind { kPairs, kOpposites, kSynonyms, kSentences, kOddWordOut };

// The keyword of a source file's "kind:" line, and back.
std::optional<Kind> KindFromKeyword(std::string_view keyword);
std::string_view KindKeyword(Kind kind);

// The kind an exercise file name stands for ("TowW3.Txt" -> pairs), ignoring case; nullopt for
// names the game never opens.
std::optional<Kind> KindFromFileName(const std::filesystem::path& file);

// The names of the fifteen exercise files the game reads ("TowW1.Txt" ... "CompS3.Txt").
std::vector<std::string> ExerciseFileNames();

// Rows (odd word out) or items with a word bank (all other kinds).
constexpr bool HasRows(Kind kind) {
  return kind == Kind::kOddWordOut;
}
constexpr int EntriesPerScreen(Kind kind) {
  return HasRows(kind) ? 9 : 5;
}
constexpr int ExtrasPerScreen(Kind kind) {
  return HasRows(kind) ? 0 : 4;
}
constexpr int LinesPerScreen(Kind kind) {
  return 4 * EntriesPerScreen(kind) + 2 * ExtrasPerScreen(kind);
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
