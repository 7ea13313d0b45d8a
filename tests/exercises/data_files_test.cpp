// Loading item and row screens from exercise files: how a file ends, what a short file leaves
// behind, long lines, Ctrl-Z, where the shuffle puts the bank words, and the screens in a random
// order.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "exercise_fixtures.h"
#include "exercises/genlib.h"
#include "exercises/testlib.h"
#include "platform/cp862.h"
#include "platform/platform.h"
#include "support/files.h"
#include "support/fresh_machine.h"
#include "support/screen.h"

namespace milim {
namespace {

using testing::TaggedScreen;

// Each test writes a file into the fresh data folder, opens it with OpenTestFile, calls a loader
// and then reads what the loader left in the global records TVARTYP and TESTLIB. Those records
// outlive a load, so a loader that stops early leaves the earlier contents visible, and many tests
// here check exactly that.
class DataFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = &testing::FreshMachine();
    dir_ = testing::FreshDataDir();
    // The level is the digit in the file name: with '3', OpenTestFile("TowW") looks for TowW3.Txt.
    // It has to match the names the tests write, and be set before the file is opened.
    TVARTYP.TESTLEVEL = '3';
  }

  // Writes the lines as TowW3.Txt and opens it, replacing any file written before, so a test may
  // call it again in a loop. It returns void because ASSERT_TRUE needs that. With final_break
  // false the last line ends at the end of the file, with no line break.
  void Open(const std::vector<std::string>& lines, bool final_break = true) {
    testing::WriteLines(dir_ / "TowW3.Txt", lines, final_break);
    ASSERT_TRUE(OpenTestFile("TowW"));
  }
  // Like Open, but for content that must reach the file byte for byte, such as a Ctrl-Z between
  // two lines.
  void OpenBytes(std::string_view bytes) {
    testing::WriteAll(dir_ / "TowW3.Txt", bytes);
    ASSERT_TRUE(OpenTestFile("TowW"));
  }

  // What a previous screen left in the records: items and bank words tagged "old", items done
  // with errors counted.
  static void FillPrevious() {
    // The records are indexed from 1. Every value differs from what a load writes: errors are 3
    // rather than 0 and DONE is true rather than false, so an untouched item can be told from a
    // freshly read one.
    for (int i = 1; i <= 5; ++i) {
      auto& item = TVARTYP.TESTDATA[i];
      item.BASEWORD.assign("oldb" + std::to_string(i));
      item.FITWORD.assign("oldf" + std::to_string(i));
      item.ERRORCOUNT = 3;
      item.DONE = true;
    }
    for (int k = 1; k <= 9; ++k) {
      TVARTYP.BANKDATA[k].WRD.assign("oldw" + std::to_string(k));
      // Set to true so that ExpectOldBank can see the loader clear it even when it places no word.
      TVARTYP.BANKDATA[k].FILL = true;
    }
  }

  // Sorted, so that two banks compare equal when they hold the same words, whichever slots the
  // shuffle chose. Duplicates are kept.
  static std::vector<std::string> BankWords() {
    std::vector<std::string> words;
    for (const auto& slot : TVARTYP.BANKDATA) words.push_back(slot.WRD.str());
    std::sort(words.begin(), words.end());
    return words;
  }

  static void ExpectItem(int i, std::string_view base, std::string_view fit, int errors,
                         bool done) {
    SCOPED_TRACE("item " + std::to_string(i));
    const auto& item = TVARTYP.TESTDATA[i];
    EXPECT_EQ(item.BASEWORD.view(), base);
    EXPECT_EQ(item.FITWORD.view(), fit);
    EXPECT_EQ(item.ERRORCOUNT, errors);
    EXPECT_EQ(item.DONE, done);
  }

  // The bank after a load that ran out of file before placing anything: the words are still those
  // of FillPrevious, but the FILL marks, which it set to true, are now false. Call FillPrevious
  // before the load, or the words won't match.
  static void ExpectOldBank() {
    for (int k = 1; k <= 9; ++k) {
      EXPECT_EQ(TVARTYP.BANKDATA[k].WRD.view(), "oldw" + std::to_string(k));
      EXPECT_FALSE(TVARTYP.BANKDATA[k].FILL);
    }
  }

  testing::TestBackend* backend_ = nullptr;
  std::filesystem::path dir_;
};

// The parameter tells whether the last line of the file ends with a line break.
class OneCompleteScreen : public DataFiles, public ::testing::WithParamInterface<bool> {};

TEST_P(OneCompleteScreen, FillsItemsAndBankThenTheFileIsAtItsEnd) {
  Open(TaggedScreen("A").lines(), /*final_break=*/GetParam());
  FillPrevious();
  // Both cursors and the quit flag start away from their reset values, so the checks after the
  // load prove that it sets them to 1, 1 and false.
  TVARTYP.TESTDATAPTR = 4;
  TVARTYP.BANKDATAPTR = 7;
  TVARTYP.QUITTEST = true;
  ASSERT_FALSE(TVARTYP.FILEPTR.Eof());

  LOADTESTDATA();

  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    ExpectItem(i, "Ab" + n, "Af" + n, 0, false);
    EXPECT_EQ(TVARTYP.TESTDATA[i].GBASE.view(), ";");
  }
  EXPECT_EQ(BankWords(), (std::vector<std::string>{"Ad1", "Ad2", "Ad3", "Ad4", "Af1", "Af2", "Af3",
                                                   "Af4", "Af5"}));
  // The loop covers all the slots, so the nine entries, five answers and four distractors, must
  // have filled the bank with no gap.
  for (const auto& slot : TVARTYP.BANKDATA) {
    EXPECT_TRUE(slot.FILL);
    EXPECT_EQ(slot.GWRD.view(), ";");
  }
  EXPECT_EQ(TVARTYP.TESTDATAPTR, 1);
  EXPECT_EQ(TVARTYP.BANKDATAPTR, 1);
  EXPECT_FALSE(TVARTYP.QUITTEST);
  // A screen is 5 items of 4 lines and 4 distractors of 2 lines, 28 in all. After reading them the
  // file must already be at its end, even with a final line break, or a run would go on to an
  // empty extra screen.
  EXPECT_TRUE(TVARTYP.FILEPTR.Eof());
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutFinalLineBreak, OneCompleteScreen, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The name becomes part of the test's name, so it may hold only
                           // letters, digits and underscores, and must differ for each value.
                           return info.param ? "FinalLineBreak" : "NoFinalLineBreak";
                         });

TEST_F(DataFiles, FileEndingInsideAnItemLeavesTheLaterItemsAndTheBankAsTheyWere) {
  auto lines = TaggedScreen("A").lines();
  lines.resize(10);  // items 1 and 2, then the first two lines of item 3
  Open(lines);
  FillPrevious();

  LOADTESTDATA();

  ExpectItem(1, "Ab1", "Af1", 0, false);
  ExpectItem(2, "Ab2", "Af2", 0, false);
  // The end test comes before an item, not inside it: item 3 is read, its missing lines empty.
  ExpectItem(3, "Ab3", "", 0, false);
  EXPECT_EQ(TVARTYP.TESTDATA[3].GFIT.view(), "");
  // Items 4 and 5 keep even their 3 errors and DONE, because the load resets an item only when it
  // reads it.
  ExpectItem(4, "oldb4", "oldf4", 3, true);
  ExpectItem(5, "oldb5", "oldf5", 3, true);
  ExpectOldBank();
}

TEST_F(DataFiles, FileEndingRightAfterTheItemLinesPlacesNoBankEntryAtAll) {
  auto lines = TaggedScreen("A").lines();
  // Twenty lines are the 5 items of 4 lines, with no distractor. The answers Af1 to Af5 have been
  // read by then, yet they don't reach the bank either: placing starts only if the file goes on
  // after the items.
  lines.resize(20);
  Open(lines);
  FillPrevious();

  LOADTESTDATA();

  for (int i = 1; i <= 5; ++i)
    ExpectItem(i, "Ab" + std::to_string(i), "Af" + std::to_string(i), 0, false);
  ExpectOldBank();
  EXPECT_TRUE(TVARTYP.FILEPTR.Eof());
}

TEST_F(DataFiles, EmptyLineAfterTheLastScreenStartsOneMoreScreen) {
  auto lines = TaggedScreen("A").lines();
  lines.push_back("");
  Open(lines);

  LOADTESTDATA();
  const auto bank_after_first = BankWords();
  TVARTYP.TESTDATA[2].DONE = true;  // solved on the first screen
  ASSERT_FALSE(TVARTYP.FILEPTR.Eof());

  LOADTESTDATA();

  // The empty line is taken as the base word of item 1 and its other lines come out empty. The end
  // of the file then stops the load, so item 2 keeps its words and the DONE set above, and the
  // bank stays as it was.
  ExpectItem(1, "", "", 0, false);
  ExpectItem(2, "Ab2", "Af2", 0, true);
  for (int i = 3; i <= 5; ++i)
    ExpectItem(i, "Ab" + std::to_string(i), "Af" + std::to_string(i), 0, false);
  EXPECT_EQ(BankWords(), bank_after_first);
  EXPECT_TRUE(TVARTYP.FILEPTR.Eof());
}

TEST_F(DataFiles, NothingAfterACtrlZIsRead) {
  std::string bytes;
  const auto a = TaggedScreen("A").lines();
  for (int i = 0; i < 20; ++i) bytes += a[static_cast<std::size_t>(i)] + "\r\n";
  // The Ctrl-Z stands after the 20 item lines, so the result must be that of a file of just those
  // lines: items filled, no bank entry placed, and the end reached although the distractors and a
  // whole screen B follow.
  bytes += '\x1A';
  for (int i = 20; i < 28; ++i) bytes += a[static_cast<std::size_t>(i)] + "\r\n";
  for (const auto& line : TaggedScreen("B").lines()) bytes += line + "\r\n";
  OpenBytes(bytes);
  FillPrevious();

  LOADTESTDATA();

  ExpectItem(5, "Ab5", "Af5", 0, false);
  ExpectOldBank();
  EXPECT_TRUE(TVARTYP.FILEPTR.Eof());
}

TEST_F(DataFiles, LongLineKeepsItsFirst255CharactersAndTheNextLineIsIntact) {
  auto screen = TaggedScreen("A");
  screen.items[0].base = std::string(254, 'x') + "yz" + std::string(44, 'w');  // 300 characters
  Open(screen.lines());

  LOADTESTDATA();

  // Of the 300 characters the 254 x's and the y are kept; the z and the 44 w's are dropped. They
  // must not spill over into the next read, which is why GBASE is checked to be the ";" of the
  // following line.
  EXPECT_EQ(TVARTYP.TESTDATA[1].BASEWORD.view(), std::string(254, 'x') + "y");
  EXPECT_EQ(TVARTYP.TESTDATA[1].GBASE.view(), ";");
  ExpectItem(2, "Ab2", "Af2", 0, false);
}

// The first seed from which the first two draws of 1 + Random(9) are `first` and `second`.
std::int32_t SeedDrawing(int first, int second) {
  // The search has no upper limit, so both arguments must be from 1 to 9. It leaves RandSeed two
  // draws past the seed found, so the caller has to assign the returned seed before using it.
  for (std::int32_t seed = 0;; ++seed) {
    platform::RandSeed = seed;
    const int a = 1 + platform::Random(9);
    const int b = 1 + platform::Random(9);
    if (a == first && b == second) return seed;
  }
}

// The nine bank entries in the order the loader places them, which is the order of the index into
// ShuffleSlots' result.
const std::array<std::string, 9> kEntries{"Af1", "Af2", "Af3", "Af4", "Af5",
                                          "Ad1", "Ad2", "Ad3", "Ad4"};

TEST_F(DataFiles, ShuffleProbesUpwardsFromTheDrawnSlotAndWrapsFrom9To1) {
  struct Case {
    int first_draw, second_draw, first_slot, second_slot;
  };
  // With draws 9 and 9 the first answer takes slot 9 and the second finds it full, goes past the
  // end and lands in slot 1. Draws 4 and 4 give slots 4 and 5. Draws 3 and 7 don't collide, so
  // each word stays where it was drawn.
  for (const Case c : {Case{9, 9, 9, 1}, Case{1, 1, 1, 2}, Case{4, 4, 4, 5}, Case{3, 7, 3, 7}}) {
    SCOPED_TRACE(::testing::Message() << "draws " << c.first_draw << ", " << c.second_draw);
    Open(TaggedScreen("A").lines());
    platform::RandSeed = SeedDrawing(c.first_draw, c.second_draw);
    LOADTESTDATA();
    EXPECT_EQ(TVARTYP.BANKDATA[c.first_slot].WRD.view(), "Af1");
    EXPECT_EQ(TVARTYP.BANKDATA[c.second_slot].WRD.view(), "Af2");
  }
}

TEST_F(DataFiles, ShufflePlacesAnswersFirstThenDistractorsInFileOrder) {
  for (std::int32_t seed : {0, 1, 2, 3, 7, 42, 1000, 65535, 123456789, -5}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    Open(TaggedScreen("A").lines());
    const auto slots = testing::ShuffleSlots(seed);
    // Set after the file is opened and the expected slots are worked out, so that the load's first
    // draw starts from this very seed.
    platform::RandSeed = seed;
    LOADTESTDATA();
    // The slots are numbered from 1 and index BANKDATA directly, while the entries count from 0.
    for (std::size_t e = 0; e < 9; ++e)
      EXPECT_EQ(TVARTYP.BANKDATA[slots[e]].WRD.view(), kEntries[e]) << "entry " << e + 1;
  }
}

// Four lines for each row: the words, their marks, the answer, its marks. Row 2 of tag "B" gives
// "wB2 a b c d", ";", "wB2", ";". A full screen is 9 rows, so 36 lines.
std::vector<std::string> RowLines(std::string_view tag, int rows) {
  std::vector<std::string> lines;
  for (int r = 1; r <= rows; ++r) {
    const std::string n = std::string(tag) + std::to_string(r);
    lines.insert(lines.end(), {"w" + n + " a b c d", ";", "w" + n, ";"});
  }
  return lines;
}

TEST_F(DataFiles, RowScreensFillNineRowsAndAShortOneKeepsTheRest) {
  auto lines = RowLines("A", 9);
  const auto b = RowLines("B", 2);
  lines.insert(lines.end(), b.begin(), b.end());
  testing::WriteLines(dir_ / "OutW3.Txt", lines);
  ASSERT_TRUE(OpenTestFile("OutW"));

  TESTLIB.ROWPTR = 5;
  TESTLIB.WORDPTR = 3;
  TVARTYP.QUITTEST = true;
  LOADOUTWORDDATA();
  EXPECT_EQ(TESTLIB.OUTROWS[9].FITWORD.view(), "wA9");
  EXPECT_EQ(TESTLIB.ROWPTR, 1);
  EXPECT_EQ(TESTLIB.WORDPTR, 1);
  EXPECT_FALSE(TVARTYP.QUITTEST);

  // Marks row 3 as solved with errors. The second screen has only 2 rows, so row 3 must keep both
  // values along with its word from screen A.
  TESTLIB.OUTROWS[3].DONE = true;
  TESTLIB.OUTROWS[3].ERRORCOUNT = 2;
  ASSERT_FALSE(TVARTYP.FILEPTR.Eof());
  LOADOUTWORDDATA();
  EXPECT_EQ(TESTLIB.OUTROWS[1].BASEWORD.view(), "wB1 a b c d");
  EXPECT_EQ(TESTLIB.OUTROWS[2].FITWORD.view(), "wB2");
  EXPECT_EQ(TESTLIB.OUTROWS[3].FITWORD.view(), "wA3");
  EXPECT_TRUE(TESTLIB.OUTROWS[3].DONE);
  EXPECT_EQ(TESTLIB.OUTROWS[3].ERRORCOUNT, 2);
  EXPECT_TRUE(TVARTYP.FILEPTR.Eof());
}

// The screens a run reads from its file, in the order it reads them, each told by its first
// item (or row): with the shuffle on or off, from RandSeed = seed.
std::vector<std::string> ScreenOrder(std::string_view prefix, int screen_lines, bool shuffle,
                                     std::int32_t seed) {
  // The shuffle setting and the seed are in place before the file is opened, so the opening
  // already works with them. RandSeed is left where the run ends, and a later test compares that
  // value.
  SetShuffleScreens(shuffle);
  platform::RandSeed = seed;
  std::vector<std::string> order;
  if (!OpenTestFile(prefix, screen_lines)) return order;
  const bool rows = screen_lines == kinds::kRowScreen.Lines();
  // The limit of 100 ends the loop if the end of the file is never reported; the order then comes
  // out too long and the caller's comparison fails.
  while (!TVARTYP.FILEPTR.Eof() && order.size() < 100) {
    if (rows) {
      LOADOUTWORDDATA();
      order.push_back(TESTLIB.OUTROWS[1].FITWORD.str());
    } else {
      LOADTESTDATA();
      order.push_back(TVARTYP.TESTDATA[1].BASEWORD.str());
    }
  }
  TVARTYP.FILEPTR.Close();
  return order;
}

TEST_F(DataFiles, ShuffledRunShowsEveryScreenOnceInAnOrderTheSeedRepeats) {
  std::vector<std::string> items, rows;
  for (const char* tag : {"A", "B", "C", "D", "E", "F"}) {
    const auto screen = TaggedScreen(tag).lines();
    items.insert(items.end(), screen.begin(), screen.end());
    const auto row_screen = RowLines(tag, 9);
    rows.insert(rows.end(), row_screen.begin(), row_screen.end());
  }
  testing::WriteLines(dir_ / "TowW3.Txt", items);
  testing::WriteLines(dir_ / "OutW3.Txt", rows);
  struct Layout {
    const char* prefix;
    int lines;
    std::vector<std::string> file_order;
  };
  for (const Layout& layout :
       {Layout{"TowW", kinds::kItemScreen.Lines(), {"Ab1", "Bb1", "Cb1", "Db1", "Eb1", "Fb1"}},
        Layout{"OutW", kinds::kRowScreen.Lines(), {"wA1", "wB1", "wC1", "wD1", "wE1", "wF1"}}}) {
    SCOPED_TRACE(layout.prefix);
    const auto sorted = [](std::vector<std::string> v) {
      std::sort(v.begin(), v.end());
      return v;
    };
    std::set<std::vector<std::string>> orders;
    for (std::int32_t seed : {1, 2, 3, 4, 5, 99}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed);
      EXPECT_EQ(ScreenOrder(layout.prefix, layout.lines, false, seed), layout.file_order);
      const auto order = ScreenOrder(layout.prefix, layout.lines, true, seed);
      // The file order is also the alphabetical one, so sorting the shuffled order must give it
      // back if no screen is lost or repeated.
      EXPECT_EQ(sorted(order), layout.file_order) << "each screen once";
      EXPECT_EQ(ScreenOrder(layout.prefix, layout.lines, true, seed), order);
      orders.insert(order);
    }
    // Six seeds could by chance share an order, so at least 4 different ones are enough.
    EXPECT_GE(orders.size(), 4u) << "the order follows the seed";
  }
}

TEST_F(DataFiles, ShuffledRunKeepsAPartScreenLastAndReadsItAsAtTheEnd) {
  std::vector<std::string> lines;
  for (const char* tag : {"A", "B", "C"}) {
    const auto screen = TaggedScreen(tag).lines();
    lines.insert(lines.end(), screen.begin(), screen.end());
  }
  auto part = TaggedScreen("D").lines();
  part.resize(20);  // the items only: no bank entry is placed
  lines.insert(lines.end(), part.begin(), part.end());
  testing::WriteLines(dir_ / "TowW3.Txt", lines, /*final_break=*/false);

  for (std::int32_t seed : {1, 2, 3, 4}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    const auto order = ScreenOrder("TowW", kinds::kItemScreen.Lines(), true, seed);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order.back(), "Db1");
    // The bank still holds the words of the whole screen read before it.
    const std::string before = order[2].substr(0, 1);
    // The part-screen is read fourth, so order[2] is the last whole screen. If that is "Bb1", all
    // the bank words must still begin with "B".
    for (const auto& word : BankWords()) EXPECT_EQ(word.substr(0, 1), before);
  }
}

// The orders the shuffle has always given these seeds (twelve whole screens, and a part-screen
// after the items' ones), and the generator where it has always been left after the whole run:
// a seeded run repeats the runs before it.
TEST_F(DataFiles, ShuffledOrderIsTheOneEachSeedHasAlwaysGiven) {
  std::vector<std::string> items, rows;
  for (char c = 'A'; c <= 'L'; ++c) {
    const std::string tag(1, c);
    const auto screen = TaggedScreen(tag).lines();
    items.insert(items.end(), screen.begin(), screen.end());
    const auto row_screen = RowLines(tag, 9);
    rows.insert(rows.end(), row_screen.begin(), row_screen.end());
  }
  auto part = TaggedScreen("M").lines();
  part.resize(20);
  items.insert(items.end(), part.begin(), part.end());
  testing::WriteLines(dir_ / "TowW3.Txt", items);
  testing::WriteLines(dir_ / "OutW3.Txt", rows);
  struct Case {
    std::int32_t seed;
    const char* order;  // the screens' letters
    std::int32_t items_seed_after, rows_seed_after;
  };
  // Items and rows share one order, as both shuffle twelve whole screens from the same seed. The
  // generator ends at different values, so there is one for each kind; placing bank words takes
  // draws too.
  for (const Case& c : {Case{1, "DGHEBLIFKCJA", 832869128, 2039224980},
                        Case{7, "EFHKDIBAGLJC", -18609770, -723764286},
                        Case{1234, "GHKBFELCADJI", -199868923, -966869759},
                        Case{-5, "LIGEFADCHBJK", 1684348026, 507246950}}) {
    SCOPED_TRACE(::testing::Message() << "seed " << c.seed);
    std::vector<std::string> want_items, want_rows;
    for (const char* l = c.order; *l != '\0'; ++l) {
      want_items.push_back(std::string(1, *l) + "b1");
      want_rows.push_back("w" + std::string(1, *l) + "1");
    }
    // The part-screen M isn't among the shuffled letters: it comes last for every seed.
    want_items.push_back("Mb1");
    EXPECT_EQ(ScreenOrder("TowW", kinds::kItemScreen.Lines(), true, c.seed), want_items);
    EXPECT_EQ(platform::RandSeed, c.items_seed_after);
    EXPECT_EQ(ScreenOrder("OutW", kinds::kRowScreen.Lines(), true, c.seed), want_rows);
    EXPECT_EQ(platform::RandSeed, c.rows_seed_after);
  }
}

// Hundreds of screens, some longer than the marks of where screens start are apart: each is
// found from the mark before it, and the run reads them all in the whole shuffle's order.
TEST_F(DataFiles, ShuffledRunFindsEveryScreenOfALongFile) {
  constexpr int kScreens = 700;
  std::vector<std::string> lines;
  for (int n = 0; n < kScreens; ++n) {
    auto screen = TaggedScreen("S" + std::to_string(n) + "-").lines();
    // Screens 3, 100, 197 and so on up to 682 get a line of 70001 characters, so screens differ
    // greatly in length and their starts can't be worked out from their number.
    if (n % 97 == 3) screen[1] = std::string(70000, ' ') + ";";  // the first item's marks
    lines.insert(lines.end(), screen.begin(), screen.end());
  }
  testing::WriteLines(dir_ / "TowW3.Txt", lines);
  platform::RandSeed = 42;
  const std::vector<std::uint64_t> shuffled = testing::WholeShuffle(kScreens);
  std::vector<std::string> want;
  for (std::uint64_t n : shuffled) want.push_back("S" + std::to_string(n) + "-b1");

  SetShuffleScreens(true);
  // WholeShuffle was run from seed 42 too, so the seed is set again to give the run the same
  // draws.
  platform::RandSeed = 42;
  ASSERT_TRUE(OpenTestFile("TowW"));
  std::vector<std::string> got;
  // Allows one screen more than the file holds, so a run that reads too many stops and fails the
  // comparison instead of looping on.
  while (!TVARTYP.FILEPTR.Eof() && got.size() <= kScreens) {
    LOADTESTDATA();
    got.push_back(TVARTYP.TESTDATA[1].BASEWORD.str());
    // Takes "b1" off the first item's word and adds "f5": "S12-b1" needs "S12-f5". A screen
    // started at the wrong line would mix two tags.
    EXPECT_EQ(TVARTYP.TESTDATA[5].FITWORD.str(), got.back().substr(0, got.back().size() - 2) + "f5")
        << "screen " << got.size() << " read whole";
  }
  EXPECT_EQ(got, want);
}

TEST_F(DataFiles, MissingFileShowsItsNameUntilAKeyAndTakesBothCodesOfTheKey) {
  TVARTYP.TESTLEVEL = '2';
  bool message_shown = false, name_shown = false, border_shown = false;
  // The message is on the screen only while OpenTestFile waits, so this step looks at it then,
  // keeps the results for the checks below, and pushes the key that ends the wait.
  backend_->Add([&] {
    message_shown = testing::TextShown(220, 88, "רסח ליגרתה ץבוק"_cp862.view(), 145);
    name_shown = testing::TextShown(200, 104, "SameW2.Txt", 142);
    border_shown = testing::Pixel(0, 0) == 147 && testing::Pixel(2, 100) == 147;
    // An arrow key arrives as two codes, a 0 and then its scan code. Both must be taken, or the
    // second would be read as a key of its own.
    platform::BiosPushKey(0, platform::keys::DOWN.scan);
  });

  EXPECT_FALSE(OpenTestFile("SameW"));

  EXPECT_TRUE(message_shown);
  EXPECT_TRUE(name_shown);
  EXPECT_TRUE(border_shown);
  EXPECT_FALSE(platform::KeyPressed()) << "the second code of the key was left for the menu";
  EXPECT_FALSE(TVARTYP.FILEPTR.IsOpen());
}

}  // namespace
}  // namespace milim
