// Every word of our exercise sources must be known to Debian's hspell, or be listed with the
// reason it is not in content/exercises/hspell-unknown.txt: hspell knows the full (unpointed)
// spelling, while pointed text is written in the shorter spelling that goes with the points.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "hebrew_text.h"
#include "giveaway_rules.h"
#include "spelling.h"

namespace {

namespace fs = std::filesystem;
namespace author = milim::author;

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The Hebrew words (points removed) of every line of a source file, comments included.
std::set<std::u32string> WordsOf(const fs::path& file) {
  std::set<std::u32string> words;
  std::istringstream in(ReadBytes(file));
  for (std::string line; std::getline(in, line);) {
    const auto decoded = author::DecodeUtf8(line);
    if (!decoded) ADD_FAILURE() << file << ": a line that is not UTF-8: " << line;
    for (std::u32string& w : author::HebrewWords(decoded.value_or(U"")))
      words.insert(std::move(w));
  }
  return words;
}

struct Vocabulary {
  std::set<std::u32string> words;    // every word of the sources
  std::set<std::u32string> unknown;  // those hspell does not know
  author::UnknownWords listed;
};

// Reads the sources and the list and asks hspell; false when hspell cannot be run.
bool ReadVocabulary(Vocabulary& v) {
  const fs::path dir = fs::path(MILIM_SOURCE_DIR) / "content" / "exercises";
  author::Diagnostics list_problems("hspell-unknown.txt");
  v.listed = author::ReadUnknownWords(ReadBytes(dir / author::kUnknownWordsFile), list_problems);
  for (const auto& d : list_problems.all()) ADD_FAILURE() << author::FormatDiagnostic(d);
  EXPECT_FALSE(v.listed.empty()) << "the list of words hspell cannot know is missing or empty";
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".txt" ||
        entry.path().filename() == author::kUnknownWordsFile ||
        entry.path().filename() == author::kAllowedGiveawaysFile)
      continue;
    const auto w = WordsOf(entry.path());
    v.words.insert(w.begin(), w.end());
  }
  EXPECT_FALSE(v.words.empty());
  auto unknown = author::HspellUnknown(v.words);
  if (!unknown) return false;
  v.unknown = std::move(*unknown);
  return true;
}

TEST(Hspell, KnowsEveryWordOfTheExercisesOrListsItsReason) {
  Vocabulary v;
  if (!ReadVocabulary(v)) GTEST_SKIP() << "hspell cannot be run (is it installed?)";
  for (const auto& w : v.unknown) {
    EXPECT_TRUE(v.listed.count(w)) << "hspell does not know '" << author::EncodeUtf8(w)
                                   << "': fix it or list it";
  }
  for (const auto& [w, reason] : v.listed) {
    EXPECT_TRUE(v.unknown.count(w)) << "'" << author::EncodeUtf8(w)
                                    << "' is listed but no longer needed (" << reason << ")";
  }
}

TEST(Hspell, AtMostOneWordInTwentyIsUnknown) {
  Vocabulary v;
  if (!ReadVocabulary(v)) GTEST_SKIP() << "hspell cannot be run (is it installed?)";
  EXPECT_LE(v.unknown.size() * 20, v.words.size())
      << v.unknown.size() << " of the " << v.words.size()
      << " words are unknown to hspell; at most 5% may be";
}

}  // namespace
