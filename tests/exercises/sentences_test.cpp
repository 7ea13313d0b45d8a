#include <gtest/gtest.h>

#include <set>
#include <string>

#include "exercises/genlib.h"
#include "exercises/testlib.h"
#include "graphics/graph256.h"
#include "platform/platform.h"
#include "shell/tvartyp.h"
#include "support/fresh_machine.h"

namespace milim {
namespace {

using testing::FreshMachine;
using testing::Heb;
using testing::TestBackend;

int SentenceY(int t) {
  return 18 * t + 12;
}

// Columns of the cells in the text band of sentence t that hold ink of `colour`.
std::set<int> CellsInColour(int t, int colour) {
  std::set<int> cells;
  const std::uint8_t* fb = platform::FrameBuffer();
  for (int y = SentenceY(t); y < SentenceY(t) + 8; ++y)
    for (int x = 0; x < 320; ++x)
      if (fb[y * 320 + x] == colour) cells.insert(x / 8);
  return cells;
}

std::set<int> CellRange(int first_column, int count) {
  std::set<int> cells;
  for (int k = 0; k < count; ++k) cells.insert(first_column / 8 + k);
  return cells;
}

struct SentenceTest : ::testing::Test {
  SentenceTest() : backend(FreshMachine()) {
    TVARTYP.USERCHOICE = '5';
    TVARTYP.SWIZ = 2;
    for (int i = 1; i <= 5; ++i) {
      auto& item = TVARTYP.TESTDATA[i];
      item.BASEWORD = Heb("אאא ____ בבב");
      item.GBASE = ";";
      item.FITWORD = Heb("מלה");
      item.GFIT = ";";
    }
    for (int k = 1; k <= 9; ++k) {
      TVARTYP.BANKDATA[k].WRD = Heb(k == 4 ? "מלה" : "לא");
      TVARTYP.BANKDATA[k].GWRD = ";";
    }
    CLEARVIEWPORT();
    DISPSENTSCRN();
    MOVEBANKCURSOR(0);
    MOVESENTCURSOR(0);
  }
  TestBackend& backend;
};

struct FillCase {
  const char* sentence;
  const char* word;
  int first_column;  // where the filled word's cells begin
};

// The filled word ends where the first blank ends on the right, where reading of the blank
// begins. Texts end at column 279: character i of L begins at column 280 - 8(L - i + 1).
TEST_F(SentenceTest, TheFilledWordEndsAtTheRightEndOfTheBlank) {
  const FillCase cases[] = {
      {"אאא ____ בבב", "דגבא", 280 - 8 * 8},     // the blank: characters 5..8
      {"אאא ____ בבב", "בא", 280 - 8 * 6},       // shorter: the blank's left part stays
      {"אאא __ בבב", "הדגבא", 280 - 8 * 9},      // longer: covers two cells left of the blank
      {"אאא ____", "דגבא", 280 - 8 * 4},         // a blank at the right end: up to column 279
      {"__ אאא ___ ב", "בא", 280 - 8 * 12},      // the first blank from the left of the text
      {"אאא בבב", "דגבא", 280 - 8 * 7 - 8 * 4},  // no blank: just left of the whole text
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(std::string(c.sentence) + " / " + c.word);
    CLEARVIEWPORT();
    auto& item = TVARTYP.TESTDATA[3];
    item.BASEWORD = Heb(c.sentence);
    item.FITWORD = Heb(c.word);
    TVARTYP.TESTDATAPTR = 3;
    SETCOLOR(133);
    OUTTEXTXY(280, SentenceY(3), item.BASEWORD);
    FILLWORDINSENT();
    const int n = item.FITWORD.length();
    EXPECT_EQ(CellsInColour(3, 12), CellRange(c.first_column, n));
    EXPECT_TRUE(item.DONE);
  }
}

TEST_F(SentenceTest, TheHighlightWrapsAndTheOldSentenceTakesTheColourLeftBehind) {
  EXPECT_FALSE(CellsInColour(1, 12).empty()) << "sentence 1 highlighted at the start";
  MOVESENTCURSOR(-1);  // Up on sentence 1
  EXPECT_EQ(TVARTYP.TESTDATAPTR, 5);
  EXPECT_FALSE(CellsInColour(5, 12).empty());
  EXPECT_TRUE(CellsInColour(1, 12).empty());
  EXPECT_FALSE(CellsInColour(1, 146).empty()) << "after a move between sentences";
  MOVESENTCURSOR(+1);  // Down on sentence 5
  EXPECT_EQ(TVARTYP.TESTDATAPTR, 1);
  EXPECT_FALSE(CellsInColour(5, 146).empty());

  MOVEBANKCURSOR(+1);
  MOVESENTCURSOR(+1);
  EXPECT_FALSE(CellsInColour(1, 133).empty()) << "after a move in the bank";
  EXPECT_TRUE(CellsInColour(1, 12).empty());
}

TEST_F(SentenceTest, AFilledSentenceIsRedrawnWithItsWord) {
  TVARTYP.TESTDATA[1].BASEWORD = Heb("אאאא__בבב");
  TVARTYP.TESTDATA[1].FITWORD = Heb("הדגבא");  // longer than its blank
  CLEARVIEWPORT();
  MOVESENTCURSOR(0);
  FILLWORDINSENT();
  MOVESENTCURSOR(+1);
  // The sentence lost the highlight and was redrawn in the colour the marks left, its word
  // drawn over it again in 12.
  EXPECT_FALSE(CellsInColour(1, 200).empty());
  EXPECT_EQ(CellsInColour(1, 12), CellRange(280 - 8 * 8, 5));
  MOVESENTCURSOR(-1);
  EXPECT_EQ(CellsInColour(1, 12), CellRange(280 - 8 * 9, 9)) << "the text and the word in 12";
}

// The help line is drawn only by the answer check, so it first shows after the first answer.
TEST_F(SentenceTest, TheHelpLineAppearsWithTheFirstJudgedAnswer) {
  auto help_line_ink = [] {
    const std::uint8_t* fb = platform::FrameBuffer();
    int ink = 0;
    for (int y = 190; y <= 196; ++y)  // row 197 belongs to the border
      for (int x = 18; x <= 209; ++x) ink += fb[y * 320 + x] != 1;
    return ink;
  };
  EXPECT_EQ(help_line_ink(), 0);
  TVARTYP.BANKDATAPTR = 1;  // a wrong word
  EXPECT_FALSE(CHECKANSWER());
  EXPECT_GT(help_line_ink(), 0);
}

TEST_F(SentenceTest, TheScreenEndsOnceAllFiveSentencesAreDone) {
  for (int open = 0; open <= 5; ++open) {
    for (int i = 1; i <= 5; ++i) TVARTYP.TESTDATA[i].DONE = i != open;
    bool more = true;
    ENDSENTENCES(more);
    EXPECT_EQ(more, open != 0) << "sentence " << open << " open";
    more = false;
    ENDSENTENCES(more);
    EXPECT_FALSE(more);
  }
}

}  // namespace
}  // namespace milim
