/*
 * Maps exercise kinds to and from source keywords and game file names through two small tables.
 * Both lookups lower the case of their input first, so the keywords in kKinds must stay in lower
 * case.
 */
#include "exercise.h"

#include <algorithm>
#include <cctype>

namespace milim::author {

namespace {

struct KindName {
  Kind kind;
  std::string_view keyword;
};

constexpr KindName kKinds[] = {
    {Kind::kPairs, "pairs"},
    {Kind::kOpposites, "opposites"},
    {Kind::kSynonyms, "synonyms"},
    {Kind::kSentences, "sentences"},
    {Kind::kOddWordOut, "odd-word-out"},
};

std::string Lower(std::string_view s) {
  // std::tolower is undefined for negative values, which a plain char above 0x7F can be; hence the
  // unsigned char parameter.
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::optional<Kind> KindFromKeyword(std::string_view keyword) {
  const std::string k = Lower(keyword);
  for (const KindName& n : kKinds)
    if (n.keyword == k) return n.kind;
  return std::nullopt;
}

std::string_view KindKeyword(Kind kind) {
  for (const KindName& n : kKinds)
    if (n.kind == kind) return n.keyword;
  // Reached only if a kind has no row in kKinds, so a new kind needs a row there.
  return "pairs";
}

// The game's names: prefix, level digit, ".Txt".
constexpr std::pair<std::string_view, Kind> kPrefixes[] = {
    {"TowW", Kind::kPairs},      {"NegaW", Kind::kOpposites}, {"SameW", Kind::kSynonyms},
    {"OutW", Kind::kOddWordOut}, {"CompS", Kind::kSentences},
};

std::vector<std::string> ExerciseFileNames() {
  std::vector<std::string> names;
  for (const auto& [prefix, kind] : kPrefixes)
    for (char level : {'1', '2', '3'}) names.push_back(std::string(prefix) + level + ".Txt");
  return names;
}

std::optional<Kind> KindFromFileName(const std::filesystem::path& file) {
  const std::string name = Lower(file.filename().string());
  for (const auto& [mixed, kind] : kPrefixes) {
    const std::string prefix = Lower(mixed);
    // The 5 counts the level digit and the four characters of ".txt": "CompS3.Txt" has 10
    // characters, 5 of them the prefix. Checking the size first also keeps the index of the digit
    // inside the name.
    if (name.size() == prefix.size() + 5 && name.starts_with(prefix) && name.ends_with(".txt") &&
        std::isdigit(static_cast<unsigned char>(name[prefix.size()])))
      return kind;
  }
  return std::nullopt;
}

}  // namespace milim::author
