/*
 * Maps exercise kinds to their keywords and file names and back, all by searching or walking the
 * one table kinds::kKinds. Lookups from text return nullopt when no entry fits.
 */
#include "exercise.h"

#include <algorithm>
#include <cctype>

namespace milim::author {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::optional<Kind> KindFromKeyword(std::string_view keyword) {
  // Only the argument is lowered, so a keyword in the table must be in lower case to be found.
  const std::string k = Lower(keyword);
  for (const kinds::ExerciseKind& n : kinds::kKinds)
    if (n.keyword == k) return n.kind;
  return std::nullopt;
}

std::string_view KindKeyword(Kind kind) {
  return kinds::Of(kind).keyword;
}

std::string KindKeywordList() {
  std::string list;
  for (std::size_t i = 0; i < kinds::kCount; ++i) {
    if (i > 0) list += i + 1 == kinds::kCount ? " or " : ", ";
    list += kinds::kKinds[i].keyword;
  }
  return list;
}

std::vector<std::string> ExerciseFileNames() {
  std::vector<std::string> names;
  for (const kinds::ExerciseKind& kind : kinds::kKinds)
    for (char level : kinds::kLevelDigits) names.push_back(kinds::FileName(kind, level));
  return names;
}

// The game's names: prefix, level digit, ".Txt".
std::optional<Kind> KindFromFileName(const std::filesystem::path& file) {
  const std::string name = Lower(file.filename().string());
  for (const kinds::ExerciseKind& kind : kinds::kKinds) {
    const std::string prefix = Lower(kind.prefix);
    // The 5 is one digit plus ".txt": for TowW3.Txt with the prefix TowW, 4 + 5 = 9 characters.
    // The length is tested first, which keeps the index of the digit inside the name.
    if (name.size() == prefix.size() + 5 && name.starts_with(prefix) && name.ends_with(".txt") &&
        std::isdigit(static_cast<unsigned char>(name[prefix.size()])))
      return kind.kind;
  }
  return std::nullopt;
}

}  // namespace milim::author
