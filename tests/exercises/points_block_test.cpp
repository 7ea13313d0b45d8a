// The exercise files' points blocks in the game: a valid block draws its points in the full view
// and nothing in the default view; a damaged or foreign one is ignored whole (the default marks,
// no stray pixel); the points travel with their texts through the loading, the bank's shuffle
// and the shuffled screens; the view is taken at each screen's loading; and every bundled file
// reads as it did before its block was added.
#include "kinds/points_block.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "exercises/genlib.h"
#include "exercises/testlib.h"
#include "graphics/graph256.h"
#include "kinds/exercise_kinds.h"
#include "platform/cp862.h"
#include "platform/platform.h"
#include "platform/points_view.h"
#include "support/files.h"
#include "support/fresh_machine.h"
#include "support/screen.h"

namespace milim {
namespace {

namespace points = kinds::points;

std::string Hex(std::uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

// A block as the format has it, from its parts, with its check value; each case below breaks
// one part and keeps the rest right.
struct BlockParts {
  std::string head = "milim-points 1";
  std::string count = {};     // empty: the number of lines
  std::string text_crc = {};  // empty: the text's
  std::vector<std::string> lines;
  std::string after = {};  // after the check line
  bool wrong_check = false;
};

std::string BlockOf(const std::string& text, const BlockParts& p) {
  std::string body = p.head + "\r\nlines " +
                     (p.count.empty() ? std::to_string(p.lines.size()) : p.count) + "\r\ntext " +
                     (p.text_crc.empty() ? Hex(points::Crc32Of(text)) : p.text_crc) + "\r\n";
  for (const std::string& l : p.lines) body += l + "\r\n";
  const std::uint32_t check = points::Crc32Of(body) ^ (p.wrong_check ? 1u : 0u);
  return "\x1A" + body + "check " + Hex(check) + "\r\n" + p.after;
}

// One word-pairs screen, its texts in display order. The items hold what the mark lines cannot
// carry: a dagesh in a letter without a vowel (כּוֹס), the shin dots (שׁלשׁ), qubuts alone (its
// mark code has a dagesh: חֻלְצָה), the tav's dagesh with its patah, and ayin's dagesh with its
// hataf, which has no room in the letter and stays where the mark code puts it.
struct Text {
  std::string text, marks, codes;
};
const std::vector<Text> kScreen = {
    {std::string("סוכ"_cp862.view()), " \x85 ;", "001"},
    {std::string("אב"_cp862.view()), "  ;", "00"},
    {std::string("שלש"_cp862.view()), "\x97  ;", "202"},
    {std::string("גד"_cp862.view()), "  ;", "00"},
    {std::string("הצלח"_cp862.view()), " \x97\x80\x81;", "0000"},
    {std::string("הז"_cp862.view()), "  ;", "00"},
    {std::string("ת"_cp862.view()), "\x9A;", "1"},
    {std::string("וח"_cp862.view()), "  ;", "00"},
    {std::string("ע"_cp862.view()), "\x92;", "0"},
    {std::string("יט"_cp862.view()), "  ;", "00"},
    {std::string("כ"_cp862.view()), ";", "0"},
    {std::string("ל"_cp862.view()), ";", "0"},
    {std::string("מ"_cp862.view()), ";", "0"},
    {std::string("נ"_cp862.view()), ";", "0"},
};

std::string ScreenText() {
  std::string s;
  for (const Text& t : kScreen) s += t.text + "\r\n" + t.marks + "\r\n";
  return s;
}

std::vector<std::string> ScreenCodes() {
  std::vector<std::string> codes;
  for (const Text& t : kScreen) codes.push_back(t.codes);
  return codes;
}

class PointsBlock : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override { platform::SetFullPoints(false); }

  void Fresh() {
    testing::FreshMachine();
    dir_ = testing::FreshDataDir();
    TVARTYP.TESTLEVEL = '3';
  }

  // The first screen of `bytes` as TowW3.Txt, loaded and drawn in the view asked for.
  std::vector<std::uint8_t> Shown(const std::string& bytes, bool full) {
    Fresh();
    platform::SetFullPoints(full);
    testing::WriteAll(dir_ / "TowW3.Txt", bytes);
    EXPECT_TRUE(OpenTestFile("TowW"));
    LOADTESTDATA();
    DISPLAYTESTSCRN();
    return testing::Snapshot();
  }

  std::filesystem::path dir_;
};

std::int16_t ItemY(int p) {
  return static_cast<std::int16_t>(WY * p + 12);
}
// The left column of character j (1..n, display order) of item p's text, drawn to end at 280.
int CellX(int n, int j) {
  return 280 - 8 * (n - j + 1);
}

TEST_F(PointsBlock, AValidBlockDrawsItsPointsInTheFullViewAndNothingInTheDefaultView) {
  const std::string text = ScreenText();
  const std::string file = text + BlockOf(text, {.lines = ScreenCodes()});
  const auto plain = Shown(text, false);
  EXPECT_EQ(Shown(file, false), plain) << "the default view draws no point of the block";
  const auto full = Shown(file, true);

  // What the full view adds to the default view, and takes away from it.
  const int y1 = ItemY(1), y2 = ItemY(2), y3 = ItemY(3), y4 = ItemY(4);
  const std::vector<std::pair<int, int>> added = {
      {CellX(3, 3) + 2, y1 + 3},  // the kaf's dagesh
      {CellX(3, 1) + 6, y2 - 2},
      {CellX(3, 3) + 6, y2 - 2},  // the shin dots, a row clear of the strokes
      {CellX(1, 1) + 3, y4 + 3},  // the tav's dagesh, between its legs
  };
  const std::vector<std::pair<int, int>> removed = {
      {CellX(4, 4) + 2, y3 + 3},  // the dagesh that the qubuts' mark code draws
      {CellX(1, 1) + 2, y4 + 3},  // the tav's dagesh on its left leg
  };
  std::map<std::pair<int, int>, char> expected;
  for (const auto& p : added) expected[p] = '+';
  for (const auto& p : removed) expected[p] = '-';
  std::map<std::pair<int, int>, char> found;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const std::uint8_t a = testing::Pixel(x, y, plain.data());
      const std::uint8_t b = testing::Pixel(x, y, full.data());
      if (a == b) continue;
      found[{x, y}] = b == 200 && a != 200 ? '+' : a == 200 && b != 200 ? '-' : '?';
    }
  EXPECT_EQ(found, expected);
}

// A damaged or foreign block is ignored as a whole: in the full view the screen is the default
// view's, to the pixel, and the texts carry no points.
TEST_F(PointsBlock, ADamagedOrForeignBlockIsIgnoredWhole) {
  const std::string text = ScreenText();
  const std::vector<std::string> codes = ScreenCodes();
  const auto with = [&](std::function<void(BlockParts&)> spoil) {
    BlockParts p{.lines = codes};
    spoil(p);
    return text + BlockOf(text, p);
  };
  const std::string good = with([](BlockParts&) {});
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"another name", with([](BlockParts& p) { p.head = "milim-pointz 1"; })},
      {"a version to come", with([](BlockParts& p) { p.head = "milim-points 2"; })},
      {"a count that is no number", with([](BlockParts& p) { p.count = "14x"; })},
      {"a count that says more lines than it has", with([](BlockParts& p) { p.count = "15"; })},
      {"fewer lines than the file has", with([](BlockParts& p) { p.lines.pop_back(); })},
      {"more lines than the file has", with([](BlockParts& p) { p.lines.push_back("0"); })},
      {"a line longer than its text", with([](BlockParts& p) { p.lines[0] += "0"; })},
      {"a line shorter than its text", with([](BlockParts& p) { p.lines[0].pop_back(); })},
      {"a character that is no code", with([](BlockParts& p) { p.lines[0] = "00x"; })},
      {"both dots on a shin", with([](BlockParts& p) { p.lines[2] = "602"; })},
      {"a dagesh in a letter with no room for it", with([](BlockParts& p) { p.lines[8] = "1"; })},
      {"a shin dot on another letter", with([](BlockParts& p) { p.lines[0] = "201"; })},
      {"made for another text", with([](BlockParts& p) { p.text_crc = "00000000"; })},
      {"a wrong check value", with([](BlockParts& p) { p.wrong_check = true; })},
      {"something after the check value", with([](BlockParts& p) { p.after = "more"; })},
      {"over the size limit",
       with([](BlockParts& p) { p.after = std::string(points::kMaxBlockBytes, '\x1A'); })},
      {"cut short", good.substr(0, good.size() - 10)},
      {"the text changed after the block was made",
       [&] {
         std::string s = good;
         s[0] = "ק"_cp862.view()[0];
         return s;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string plain_text = c.bytes.substr(0, c.bytes.find('\x1A'));
    EXPECT_EQ(Shown(c.bytes, true), Shown(plain_text, false));
    Shown(c.bytes, true);
    for (const auto& item : TVARTYP.TESTDATA) {
      EXPECT_TRUE(item.base_points.empty());
      EXPECT_TRUE(item.fit_points.empty());
    }
  }
  // Padding of Ctrl-Z bytes after the block, as old copying programs leave it, is no damage.
  const std::string padded = with([](BlockParts& p) { p.after = std::string(100, '\x1A'); });
  EXPECT_EQ(Shown(padded, true), Shown(good, true));
  EXPECT_NE(Shown(good, true), Shown(text, false));
}

// The text lines of a file of three word-pairs screens, each unique (its number in digits, six
// bets), and codes that tell its number in the bets' dagesh: a text and the codes it gets can
// be matched wherever the shuffles put them.
std::string NumberedText(int k) {
  return std::to_string(k) + "\x81\x81\x81\x81\x81\x81";
}
std::string NumberedCodes(int k) {
  std::string codes(std::to_string(k).size(), '0');
  for (int bit = 0; bit < 6; ++bit) codes += (k >> bit) & 1 ? '1' : '0';
  return codes;
}
int NumberOf(const STRINGWORD& text) {
  return std::stoi(text.str().substr(0, text.str().find('\x81')));
}

TEST_F(PointsBlock, ThePointsTravelWithTheirTextsThroughTheBankAndTheShuffledScreens) {
  constexpr int kScreens = 3;
  const int per_screen = kinds::kItemScreen.Lines() / 2;
  std::string text;
  std::vector<std::string> codes;
  for (int k = 1; k <= kScreens * per_screen; ++k) {
    text += NumberedText(k) + "\r\n;\r\n";
    codes.push_back(NumberedCodes(k));
  }
  const std::string file = text + BlockOf(text, {.lines = codes});
  for (const bool shuffle : {false, true}) {
    SCOPED_TRACE(shuffle ? "shuffled" : "in the file's order");
    Fresh();
    platform::SetFullPoints(true);
    SetShuffleScreens(shuffle);
    platform::SetFixedSeed(3);
    platform::Randomize();
    testing::WriteAll(dir_ / "TowW3.Txt", file);
    ASSERT_TRUE(OpenTestFile("TowW"));
    std::vector<int> firsts;
    for (int s = 0; s < kScreens; ++s) {
      LOADTESTDATA();
      firsts.push_back(NumberOf(TVARTYP.TESTDATA[1].BASEWORD));
      for (const auto& item : TVARTYP.TESTDATA) {
        EXPECT_EQ(item.base_points.view(), NumberedCodes(NumberOf(item.BASEWORD)));
        EXPECT_EQ(item.fit_points.view(), NumberedCodes(NumberOf(item.FITWORD)));
      }
      for (const auto& slot : TVARTYP.BANKDATA)
        EXPECT_EQ(slot.wrd_points.view(), NumberedCodes(NumberOf(slot.WRD)));
    }
    // The seed puts the screens out of the file's order, so the shuffle is put to the test.
    EXPECT_EQ(firsts != (std::vector<int>{1, 15, 29}), shuffle);
    SetShuffleScreens(false);
  }
}

// The view is taken as each screen is loaded (the window's F9 acts from the next screen), and a
// file opened in the default view reads its block once the full view first asks.
TEST_F(PointsBlock, EachScreenIsLoadedInTheViewOfTheMoment) {
  const int per_screen = kinds::kItemScreen.Lines() / 2;
  std::string text;
  std::vector<std::string> codes;
  for (int k = 1; k <= 3 * per_screen; ++k) {
    text += NumberedText(k) + "\r\n;\r\n";
    codes.push_back(NumberedCodes(k));
  }
  testing::WriteAll(dir_ / "TowW3.Txt", text + BlockOf(text, {.lines = codes}));
  ASSERT_TRUE(OpenTestFile("TowW"));
  for (const bool full : {false, true, false}) {
    platform::SetFullPoints(full);
    LOADTESTDATA();
    const auto& item = TVARTYP.TESTDATA[2];
    EXPECT_EQ(item.base_points.view(), full ? NumberedCodes(NumberOf(item.BASEWORD)) : "");
  }
}

// What a run loads of every screen, field by field.
std::string Records(const kinds::ExerciseKind& kind) {
  std::string out;
  const auto text = [&](const TWOWORD& t) {
    out += t.BASEWORD.str() + "|" + t.GBASE.str() + "|" + t.FITWORD.str() + "|" + t.GFIT.str() +
           "|" + t.base_points.str() + "|" + t.fit_points.str() + "|" +
           std::to_string(t.ERRORCOUNT) + (t.DONE ? "d" : "o") + "\n";
  };
  for (int screens = 0; !TVARTYP.FILEPTR.Eof() && screens < 100; ++screens) {
    if (kind.layout == kinds::Layout::kOddWordOut) {
      LOADOUTWORDDATA();
      for (const auto& row : TESTLIB.OUTROWS) text(row);
      continue;
    }
    LOADTESTDATA();
    for (const auto& item : TVARTYP.TESTDATA) text(item);
    for (const auto& slot : TVARTYP.BANKDATA)
      out += slot.WRD.str() + "|" + slot.GWRD.str() + "|" + slot.wrd_points.str() +
             (slot.FILL ? "f" : "e") + "\n";
  }
  return out;
}

// Every bundled file, read by the default reader with and without the shuffle, gives the
// records it gave before its points block was added (its text alone).
TEST_F(PointsBlock, EveryBundledFileReadsAsItDidWithoutItsBlock) {
  const std::filesystem::path data = std::filesystem::path(MILIM_SOURCE_DIR) / "data";
  for (const kinds::ExerciseKind& kind : kinds::kKinds)
    for (const char level : kinds::kLevelDigits) {
      const std::string name = kinds::FileName(kind, level);
      SCOPED_TRACE(name);
      const std::string bytes = testing::ReadAll(data / name);
      ASSERT_NE(bytes.find("\x1Amilim-points 1\r\n"), std::string::npos);
      for (const bool shuffle : {false, true}) {
        std::string seen[2];
        for (const bool with_block : {false, true}) {
          Fresh();
          TVARTYP.TESTLEVEL = static_cast<std::uint8_t>(level);
          SetShuffleScreens(shuffle);
          platform::SetFixedSeed(11);
          platform::Randomize();
          testing::WriteAll(dir_ / name, with_block ? bytes : bytes.substr(0, bytes.find('\x1A')));
          ASSERT_TRUE(OpenTestFile(kind.prefix, kind.screen.Lines()));
          seen[with_block] = Records(kind);
        }
        EXPECT_FALSE(seen[0].empty());
        EXPECT_EQ(seen[1], seen[0]) << (shuffle ? "shuffled" : "in the file's order");
        SetShuffleScreens(false);
      }
    }
}

}  // namespace
}  // namespace milim
