// The full-pointing view where a user meets it: pointed words written as a teacher writes them,
// built by milim-author into an exercise file, shown by the built game headless with
// --points full and without, and the marks of every letter found on the shots, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/cli_support.h"
#include "support/menu_keys.h"

namespace milim::testing {
namespace {

using Shape = std::vector<std::pair<int, int>>;  // pixels from a cell's left column, top row

Shape operator+(Shape a, const Shape& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Shape NONE{};
const Shape TSERE{{2, 8}, {4, 8}};
const Shape SHEVA{{3, 8}, {3, 11}};
const Shape PATAH{{1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}};
const Shape QAMATS{{2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {4, 9}, {4, 10}, {4, 11}};
const Shape QUBUTS{{2, 8}, {4, 9}, {6, 10}};
const Shape HOLAM{{3, -1}};
const Shape SHURUK{{1, 4}};
const Shape DAGESH{{2, 3}};
// The full view's: the tav's dagesh stands between its legs; the shin dot over the right
// stroke, the sin dot over the left, where a shin's own holam goes too, a clear row above the
// letter.
const Shape TAV_DAGESH{{3, 3}};
const Shape SHIN_DOT{{6, -2}};
const Shape SIN_DOT{{0, -2}};
const Shape LEFT_HOLAM{{0, -2}};

// A letter's marks in the default view and in the full view.
struct Marks {
  Shape plain, full;
};
struct Word {
  std::string name;
  std::string text;            // as a teacher types it
  std::vector<Marks> letters;  // in reading order
};

std::vector<Word> Words() {
  std::vector<Word> words = {
      {"kos", "כּוֹס", {{NONE, DAGESH}, {HOLAM, HOLAM}, {NONE, NONE}}},
      {"sameah", "שָׂמֵחַ", {{QAMATS, QAMATS + SIN_DOT}, {TSERE, TSERE}, {PATAH, PATAH}}},
      {"shalosh",
       "שָׁלוֹשׁ",
       {{QAMATS, QAMATS + SHIN_DOT}, {NONE, NONE}, {HOLAM, HOLAM}, {NONE, SHIN_DOT}}},
      {"hultsa",
       "חֻלְצָה",
       {{QUBUTS + DAGESH, QUBUTS}, {SHEVA, SHEVA}, {QAMATS, QAMATS}, {NONE, NONE}}},
      {"otobus",
       "אוֹטוֹבּוּס",
       {{NONE, NONE},
        {HOLAM, HOLAM},
        {NONE, NONE},
        {HOLAM, HOLAM},
        {NONE, DAGESH},
        {SHURUK, SHURUK},
        {NONE, NONE}}},
      {"shomer", "שֹׁמֵר", {{HOLAM, LEFT_HOLAM + SHIN_DOT}, {TSERE, TSERE}, {NONE, NONE}}},
      {"sova", "שֹׂבַע", {{HOLAM, SIN_DOT}, {PATAH, PATAH}, {NONE, NONE}}},
      {"tapuz",
       "תַּפּוּז",
       {{PATAH + DAGESH, PATAH + TAV_DAGESH}, {NONE, DAGESH}, {SHURUK, SHURUK}, {NONE, NONE}}},
  };
  // Every letter that takes a dagesh, without a vowel and with one (patah): בּבַּ.
  for (const char* letter : {"ב", "ג", "ד", "ה", "ז", "ט", "י", "ך", "כ", "ל", "ם", "מ", "נ", "ס",
                             "פ", "צ", "ק", "ר", "ת"}) {
    const std::string l = letter;
    const Shape& dagesh = l == "ת" ? TAV_DAGESH : DAGESH;
    words.push_back(
        {l, l + "\u05BC" + l + "\u05B7\u05BC", {{NONE, dagesh}, {PATAH + DAGESH, PATAH + dagesh}}});
  }
  words.push_back({"vav",
                   "\u05D5\u05BC\u05D5\u05B7\u05BC",
                   {{SHURUK, SHURUK}, {PATAH + DAGESH, PATAH + DAGESH}}});
  words.push_back({"shin",
                   "\u05E9\u05C1\u05BC\u05E9\u05C1\u05B7\u05BC",
                   {{NONE, DAGESH + SHIN_DOT}, {PATAH + DAGESH, PATAH + DAGESH + SHIN_DOT}}});
  // Letters with no room for a dagesh: without a vowel it is left out, with one it stays where
  // its mark code draws it, in both views.
  for (const char* letter : {"ח", "ף"}) {
    const std::string l = letter;
    words.push_back(
        {l, l + "\u05BC" + l + "\u05B7\u05BC", {{NONE, NONE}, {PATAH + DAGESH, PATAH + DAGESH}}});
  }
  return words;
}

constexpr int kItems = 5;

class PointsView : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = FreshDir(true); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The words as the items of word-pairs screens (easy level), built with milim-author.
  int Build(const std::vector<Word>& words) {
    std::string source = "kind: pairs\n";
    int screens = 0;
    for (std::size_t i = 0; i < words.size(); i += kItems, ++screens) {
      source += "screen\n";
      for (std::size_t k = 0; k < kItems; ++k)
        source +=
            (i + k < words.size() ? words[i + k].text : "א") + " = א" + std::to_string(k) + "\n";
      source += "בב1\nבב2\nבב3\nבב4\n";
    }
    std::ofstream(dir_ / "words.txt") << source;
    const std::string cmd = Quote(AuthorBinary().string()) + " build " +
                            Quote((dir_ / "words.txt").string()) + " " +
                            Quote((dir_ / "TowW3.Txt").string()) + " 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return screens;
  }

  // Every screen shot, in the view asked for.
  std::vector<Shot> Shots(int screens, const std::string& options) {
    std::string script = "key Space\nkey Space\nkey 1\nkey 1\n";
    for (int s = 0; s < screens; ++s)
      script += "shot s" + std::to_string(s) + ".png\nkey PgDn\nkey Space\n";
    script += "key " + ExitMenuKey() + "\n";
    std::ofstream(dir_ / "run.script") << script;
    const RunResult r =
        RunMilim(dir_, "--headless --script run.script --data-dir . --sound off " + options);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<Shot> shots(static_cast<std::size_t>(screens));
    for (int s = 0; s < screens; ++s)
      EXPECT_TRUE(ReadIndexedPng(dir_ / ("s" + std::to_string(s) + ".png"), shots[s]));
    return shots;
  }

  static std::filesystem::path AuthorBinary() {
    return std::filesystem::path(MILIM_BINARY_DIR) / "tools" / "author" / "milim-author";
  }

  std::filesystem::path dir_;
};

// The mark-coloured pixels of item p (1..5): its row of text, the row above it and the marks'
// rows below, right of the blank the answer goes in.
std::set<std::pair<int, int>> ItemMarks(const Shot& s, int p) {
  const int y = 18 * p + 12;
  std::set<std::pair<int, int>> found;
  for (int row = y - 3; row <= y + 12; ++row)
    for (int x = 150; x < 290; ++x)
      if (s.At(x, row) == 200) found.insert({x, row});
  return found;
}

std::set<std::pair<int, int>> Expected(const Word& w, int p, bool full) {
  const int y = 18 * p + 12;
  const int n = static_cast<int>(w.letters.size());
  std::set<std::pair<int, int>> out;
  for (int k = 1; k <= n; ++k) {  // letter k in reading order stands k cells left of 280
    const int x0 = 280 - 8 * k;
    const Marks& m = w.letters[static_cast<std::size_t>(k - 1)];
    for (const auto& [dx, dy] : full ? m.full : m.plain) out.insert({x0 + dx, y + dy});
  }
  return out;
}

TEST_F(PointsView, EveryPointOfTheWordsIsDrawnInTheFullViewAndTheDefaultViewIsAsEver) {
  const std::vector<Word> words = Words();
  const int screens = Build(words);
  const std::vector<Shot> plain = Shots(screens, "");
  const std::vector<Shot> full = Shots(screens, "--points full");
  ASSERT_EQ(full.size(), plain.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    SCOPED_TRACE(words[i].name);
    const int p = static_cast<int>(i % kItems) + 1;
    const std::size_t s = i / kItems;
    EXPECT_EQ(ItemMarks(plain[s], p), Expected(words[i], p, false)) << "the default view";
    EXPECT_EQ(ItemMarks(full[s], p), Expected(words[i], p, true)) << "the full view";
    // The full view's own dots over the letters stand clear of them, so that they are seen
    // where the marks take the letters' colour: the pixel under each is the background's.
    const int y = 18 * p + 12;
    const auto plain_marks = Expected(words[i], p, false);
    for (const auto& [x, row] : Expected(words[i], p, true)) {
      if (row < y && !plain_marks.contains({x, row})) {
        EXPECT_EQ(full[s].At(x, row + 1), full[s].At(x, y - 3)) << "the dot at x " << x;
      }
    }
  }
}

}  // namespace
}  // namespace milim::testing
