// Telling the game's exercise files from the sources milim-author builds them from, by their
// first bytes: every file of data/ and of content/exercises/, and the edges of each rule.
#include "exercises/exercise_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kinds/exercise_kinds.h"
#include "platform/cp862.h"
#include "support/files.h"

namespace milim {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return s;
}

// The exercise files the game ships and the sources they are built from, each told for what it
// is, read from disk as the game reads them.
TEST(ExerciseText, EveryBuiltFileIsTheGamesAndEverySourceASource) {
  int built = 0, sources = 0;
  for (const auto& [folder, want, count] :
       {std::tuple{"data", ExerciseText::kGameFile, &built},
        std::tuple{"content/exercises", ExerciseText::kSource, &sources}}) {
    for (const auto& e : fs::directory_iterator(fs::path(MILIM_SOURCE_DIR) / folder)) {
      // The exercise files of the kinds' table and their sources; the lists beside them are
      // neither.
      const std::string name = Lower(e.path().filename().string());
      const bool exercise = std::any_of(
          std::begin(kinds::kKinds), std::end(kinds::kKinds), [&](const kinds::ExerciseKind& k) {
            return std::any_of(
                kinds::kLevelDigits.begin(), kinds::kLevelDigits.end(),
                [&](char level) { return Lower(kinds::FileName(k, level)) == name; });
          });
      if (!exercise) continue;
      SCOPED_TRACE(e.path().string());
      EXPECT_EQ(ClassifyExerciseFile(e.path()), want);
      ++*count;
    }
  }
  EXPECT_GT(built, 0);
  EXPECT_GT(sources, 0);
}

TEST(ExerciseText, EachRuleAtItsEdges) {
  const std::string game_line = std::string("ילמ"_cp862.view()) + "\r\n";
  const std::string hebrew_utf8 = "כֶּלֶב = עֶצֶם";
  // Longer than the part read: one byte, then two-byte letters, so that the part ends inside one.
  std::string long_hebrew = "x";
  while (long_hebrew.size() < kExerciseTextProbe + 10) long_hebrew += "ש";
  struct Case {
    const char* what;
    std::string bytes;
    ExerciseText want;
  };
  const Case cases[] = {
      {"a kind line after a mark, comments and blank lines, LF ends",
       "\xEF\xBB\xBF# pairs\n\n  # more\n  kind : pairs\n", ExerciseText::kSource},
      {"a kind line in ASCII alone, CR LF ends", "kind: pairs\r\nscreen 1\r\n",
       ExerciseText::kSource},
      {"a kind line ended by a lone CR", "kind:opposites\rscreen\r", ExerciseText::kSource},
      {"Hebrew in UTF-8 without a kind line", hebrew_utf8 + "\r\n", ExerciseText::kSource},
      {"Hebrew in UTF-8, cut in a letter where the part read ends",
       long_hebrew.substr(0, kExerciseTextProbe), ExerciseText::kSource},
      {"the game's lines", game_line + " ;\r\n", ExerciseText::kGameFile},
      {"the game's lines with a word starting 'kind'", "kindness\r\n;\r\n",
       ExerciseText::kGameFile},
      {"the game's lines, then zeros", game_line + std::string(100, '\0'), ExerciseText::kGameFile},
      {"the game's lines, then Ctrl-Z and anything", game_line + "\x1A\n\n\x01",
       ExerciseText::kGameFile},
      {"the game's lines with a tab and a lone CR", "a\tb\rc\r\n", ExerciseText::kGameFile},
      {"a kind line after the first line", game_line + "kind: pairs\r\n", ExerciseText::kGameFile},
      {"empty", "", ExerciseText::kOther},
      {"one line without its end", "abc", ExerciseText::kOther},
      {"lines ended by LF alone", "abc\ndef\n", ExerciseText::kOther},
      {"a lone LF after a CR LF line", "abc\r\ndef\n", ExerciseText::kOther},
      {"zeros before the first line end", std::string(3, '\0') + "a\r\n", ExerciseText::kOther},
      {"UTF-8 that is cut before its end", hebrew_utf8.substr(0, 3), ExerciseText::kOther},
      {"Latin UTF-8 without a kind line", "caf\xC3\xA9\n", ExerciseText::kOther},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ClassifyExerciseText(c.bytes), c.want);
  }
}

TEST(ExerciseText, OnlyARegularFileIsRead) {
  const testing::ScratchDir dir;
  EXPECT_FALSE(ClassifyExerciseFile(dir / "none.txt").has_value());
  EXPECT_FALSE(ClassifyExerciseFile(dir.path()).has_value());
  EXPECT_FALSE(ClassifyExerciseFile("/dev/zero").has_value());
}

}  // namespace
}  // namespace milim
