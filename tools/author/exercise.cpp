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
  return "pairs";
}

std::optional<Kind> KindFromFileName(const std::filesystem::path& file) {
  const std::string name = Lower(file.filename().string());
  // The game's names: prefix, level digit, ".txt".
  static constexpr std::pair<std::string_view, Kind> kPrefixes[] = {
      {"toww", Kind::kPairs},      {"negaw", Kind::kOpposites}, {"samew", Kind::kSynonyms},
      {"comps", Kind::kSentences}, {"outw", Kind::kOddWordOut},
  };
  for (const auto& [prefix, kind] : kPrefixes) {
    if (name.size() == prefix.size() + 5 && name.starts_with(prefix) && name.ends_with(".txt") &&
        std::isdigit(static_cast<unsigned char>(name[prefix.size()])))
      return kind;
  }
  return std::nullopt;
}

}  // namespace milim::author
