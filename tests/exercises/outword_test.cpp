#include <gtest/gtest.h>

#include <set>
#include <string>

#include "exercises/genlib.h"
#include "exercises/testlib.h"
#include "graphics/graph256.h"
#include "platform/platform.h"
#include "shell/tvartyp.h"
#include "sound/ukol.h"
#include "support/fresh_machine.h"

namespace milim {
namespace {

using testing::FreshMachine;
using testing::Heb;
using testing::TestBackend;

// The colours other than the background found in the text band of row `row` between two
// columns.
std::set<int> InkColours(int row, int x0, int x1) {
  std::set<int> colours;
  const std::uint8_t* fb = platform::FrameBuffer();
  for (int y = 18 * row + 12; y < 18 * row + 20; ++y)
    for (int x = x0; x <= x1; ++x)
      if (fb[y * 320 + x] != 1) colours.insert(fb[y * 320 + x]);
  return colours;
}

struct OutWordTest : ::testing::Test {
  OutWordTest() : backend(FreshMachine()) {
    TESTLIB = {};
    for (int i = 1; i <= 9; ++i) {
      TESTLIB.OUTROWS[i].BASEWORD = "EEEEE DD xyz B AAAA";
      TESTLIB.OUTROWS[i].GBASE = ";";
      TESTLIB.OUTROWS[i].FITWORD = "xyz";
      TESTLIB.OUTROWS[i].GFIT = ";";
    }
    CLEARVIEWPORT();
  }
  TestBackend& backend;
};

struct FrameCase {
  const char* text;
  std::int16_t word;
  std::int16_t left, right;
};

// Columns of a text drawn with its right end at 280: character i of L fills 280 - 8(L - i + 1)
// up to 280 - 8(L - i) - 1. The frame stands 3 columns left of the word's first column and 2
// right of its last.
TEST_F(OutWordTest, TheFrameSurroundsTheSelectedWord) {
  const FrameCase cases[] = {
      {"EEEEE DD xyz B AAAA", 1, 245, 281},  // the rightmost word, AAAA at columns 248..279
      {"EEEEE DD xyz B AAAA", 2, 229, 241},
      {"EEEEE DD xyz B AAAA", 3, 197, 225},
      {"EEEEE DD xyz B AAAA", 4, 173, 193},
      {"EEEEE DD xyz B AAAA", 5, 125, 169},  // the leftmost word, EEEEE at columns 128..167
      {"CC B AAA", 1, 253, 281},
      {"CC B AAA", 3, 213, 233},
      {"CC B AAA", 4, 213, 217},  // beyond the last word: a narrow frame at the text's start
      {"", 1, 277, 281},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " word " + std::to_string(c.word));
    TESTLIB.OUTROWS[4].BASEWORD = c.text;
    TESTLIB.ROWPTR = 4;
    TESTLIB.WORDPTR = c.word;
    GETOUTWORDCURSOR();
    const FRAME& f = TVARTYP.TESTCURSOR;
    EXPECT_EQ(f.TOPLEFT.X, c.left);
    EXPECT_EQ(f.BOTTOMRIGHT.X, c.right);
    EXPECT_EQ(f.TOPLEFT.Y, 18 * 4 + 9);
    EXPECT_EQ(f.BOTTOMRIGHT.Y, 18 * 4 + 24);
  }
}

TEST_F(OutWordTest, MovingErasesTheOldFrameAndDrawsTheNewOne) {
  TESTLIB.ROWPTR = 2;
  TESTLIB.WORDPTR = 1;
  MOVEOUTWORDCURSOR(0);
  const std::uint8_t* fb = platform::FrameBuffer();
  const int top = 18 * 2 + 9;
  EXPECT_EQ(fb[top * 320 + 245], 142);
  MOVEOUTWORDCURSOR(3);  // the next word, to the left
  EXPECT_EQ(fb[top * 320 + 245], 1);
  EXPECT_EQ(fb[top * 320 + 229], 142);
  EXPECT_EQ(TESTLIB.WORDPTR, 2);
}

struct MoveCase {
  std::int16_t row, word, t;
  std::int16_t to_row, to_word;
};

TEST_F(OutWordTest, TheCursorWrapsInBothDirections) {
  const MoveCase cases[] = {
      {1, 3, 1, 9, 3},  // Up on row 1
      {9, 3, 2, 1, 3},  // Down on row 9
      {4, 5, 3, 4, 1},  // Left on word 5
      {4, 1, 4, 4, 5},  // Right on word 1
      {4, 2, 1, 3, 2}, {4, 2, 2, 5, 2}, {4, 2, 3, 4, 3}, {4, 2, 4, 4, 1}, {4, 2, 0, 4, 2},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + " word " + std::to_string(c.word) + " T " +
                 std::to_string(c.t));
    TESTLIB.ROWPTR = c.row;
    TESTLIB.WORDPTR = c.word;
    MOVEOUTWORDCURSOR(c.t);
    EXPECT_EQ(TESTLIB.ROWPTR, c.to_row);
    EXPECT_EQ(TESTLIB.WORDPTR, c.to_word);
  }
}

struct CheckCase {
  const char* row;
  std::int16_t word;
  const char* fit;
  bool correct;
};

// Only the whole odd word is right: not a beginning of it in reading order (the end of the
// stored text), not a longer word that begins with it, and never anything when it is empty.
TEST_F(OutWordTest, OnlyTheWholeOddWordIsCorrect) {
  const CheckCase cases[] = {
      {"EEEEE DD xyz B AAAA", 3, "xyz", true},
      {"EEEEE DD xyz B AAAA", 3, "  xyz ", true},  // blanks round FITWORD do not count
      {"EEEEE DD xyz B AAAA", 3, "yz", false},     // FITWORD is a beginning of the word
      {"EEEEE DD xyz B AAAA", 3, "wxyz", false},   // the word is a beginning of FITWORD
      {"EEEEE DD xyz B AAAA", 3, "xyZ", false},
      {"EEEEE DD xyz B AAAA", 2, "xyz", false},
      {"EEEEE DD xyz B AAAA", 3, "", false},
      {"EEEEE DD xyz B AAAA", 1, "   ", false},
      {"EEEEE DD xyz B AAAA", 5, "EEEEE", true},
      {"EEEEE DD xyz B AAAA", 1, "AAAA", true},
      {"CC B AAA", 4, "", false},  // beyond the last word
      {"CC B AAA", 5, "CC", false},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " word " + std::to_string(c.word) + " fit '" + c.fit + "'");
    TESTLIB.OUTROWS[7].BASEWORD = c.row;
    TESTLIB.OUTROWS[7].FITWORD = c.fit;
    TESTLIB.ROWPTR = 7;
    TESTLIB.WORDPTR = c.word;
    EXPECT_EQ(CHECKOUTWORD(), c.correct);
  }
}

TEST_F(OutWordTest, AnswersCountAndMarkTheRow) {
  std::vector<std::uint32_t> waits;
  std::vector<bool> speaker;
  backend.on_delay = [&](std::uint32_t ms) {
    waits.push_back(ms);
    speaker.push_back((platform::Inp(0x61) & 3) == 3);
  };
  TESTLIB.ROWPTR = 3;
  const std::uint8_t* fb = platform::FrameBuffer();
  auto star_colours = [] { return InkColours(3, 305, 312); };

  TESTLIB.WORDPTR = 2;  // wrong
  OUTWORDANSWER();
  EXPECT_EQ(TVARTYP.ANSWERNUM, 1);
  EXPECT_EQ(TVARTYP.GOODANSWER, 0);
  EXPECT_EQ(KOLVAR.IDBR, 6);
  EXPECT_FALSE(TESTLIB.OUTROWS[3].DONE);
  EXPECT_TRUE(star_colours().empty());

  waits.clear();
  speaker.clear();
  TESTLIB.WORDPTR = 3;  // right
  OUTWORDANSWER();
  EXPECT_EQ(TVARTYP.ANSWERNUM, 2);
  EXPECT_EQ(TVARTYP.GOODANSWER, 1);
  EXPECT_TRUE(TESTLIB.OUTROWS[3].DONE);
  EXPECT_GE(KOLVAR.IDBR, 2);
  EXPECT_LE(KOLVAR.IDBR, 5);
  EXPECT_EQ(star_colours(), std::set<int>{145});
  // The border run: 319 steps of 3 ms, the first tone starting at step 30; then the message.
  ASSERT_GE(waits.size(), 320u);
  for (int s = 0; s < 319; ++s) ASSERT_EQ(waits[s], 3u);
  for (int s = 0; s < 30; ++s) EXPECT_FALSE(speaker[s]) << "step " << s + 1;
  for (int s = 30; s < 319; ++s) EXPECT_TRUE(speaker[s]) << "step " << s + 1;
  EXPECT_FALSE(speaker.back()) << "silent after the run";
  EXPECT_EQ(fb[3 * 320 + 100], 14) << "the border repainted";
  EXPECT_EQ(fb[4 * 320 + 100], 1);
  EXPECT_EQ(GRAPH256.WORK_COLOR, 133);

  OUTWORDANSWER();  // the row is solved already: only the message
  EXPECT_EQ(TVARTYP.ANSWERNUM, 2);
  EXPECT_EQ(TVARTYP.GOODANSWER, 1);
}

TEST_F(OutWordTest, TheScreenEndsOnceAllNineRowsAreSolved) {
  struct Case {
    int solved;
    bool more_before, more_after;
  };
  for (const Case c : {Case{9, true, false}, Case{8, true, true}, Case{0, true, true},
                       Case{9, false, false}, Case{3, false, false}}) {
    for (int i = 1; i <= 9; ++i) TESTLIB.OUTROWS[i].DONE = i <= c.solved;
    bool more = c.more_before;
    ENDOUTWORD(more);
    EXPECT_EQ(more, c.more_after) << c.solved << " solved";
  }
  // Which row is left open does not matter.
  for (int i = 1; i <= 9; ++i) TESTLIB.OUTROWS[i].DONE = i != 1;
  bool more = true;
  ENDOUTWORD(more);
  EXPECT_TRUE(more);
}

// No colour is set between the rows: the first row is in the border's colour 142, the others
// in the colour 200 that the vowel points leave.
TEST_F(OutWordTest, RowColoursFollowWhatTheDrawingLeaves) {
  for (int i = 1; i <= 9; ++i) TESTLIB.OUTROWS[i].BASEWORD = Heb("הדגבא דגבא גבא בא א");
  DISPOUTWORDSCRN();
  for (int i = 1; i <= 9; ++i) {
    const std::set<int> expected{i == 1 ? 142 : 200};
    EXPECT_EQ(InkColours(i, 281, 304), expected) << "number of row " << i;
    EXPECT_EQ(InkColours(i, 280 - 8 * 19, 279), expected) << "text of row " << i;
  }
}

}  // namespace
}  // namespace milim
