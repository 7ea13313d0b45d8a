// Judging answers: the four branches in their order, the counters, the feedback on the screen
// and the colour each branch leaves.
#include <gtest/gtest.h>

#include <algorithm>

#include "exercise_fixtures.h"
#include "exercises/genlib.h"
#include "exercises/genlib_texts.h"
#include "graphics/graph256.h"
#include "platform/cp862.h"
#include "sound/ukol.h"
#include "support/fresh_machine.h"
#include "support/screen.h"

namespace milim {
namespace {

namespace txt = genlib_texts;

// These tests call CHECKANSWER and MESSAGE directly on a fresh headless machine and judge them by
// the global state, the recorded pauses and the pixels they leave. The fixture selects item 2 of
// five and a bank word that does not fit it; a test then changes the selection, the item's state
// or the texts before the call. CHECKANSWER reads that shared state and changes it, so a test that
// calls it repeatedly builds on the earlier calls unless it runs SetUp again. What is on the
// screen only during a pause is sampled from the backend's on_delay hook.
class AnswerCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = &testing::FreshMachine();
    auto& T = TVARTYP;
    // Every item gets a text of its own, so of the nine bank words only slot 4, set below to
    // "answer2", fits the selected item 2.
    for (int i = 1; i <= 5; ++i) T.TESTDATA[i].FITWORD.assign("answer" + std::to_string(i));
    for (int k = 1; k <= 9; ++k) T.BANKDATA[k].WRD.assign("word" + std::to_string(k));
    T.BANKDATA[4].WRD = "answer2";
    T.TESTDATAPTR = 2;
    T.BANKDATAPTR = 1;  // a wrong word
  }

  static bool HelpLineIn(std::uint8_t colour) {
    return testing::TextShown(txt::HELPLINE_X, txt::HELPLINE_Y, txt::HELPLINE.view(), colour);
  }
  // Counts pauses of exactly this length, which separates the 2 ms steps of the border run from
  // the 1000 ms of a message.
  int Count(std::uint32_t ms) const {
    return static_cast<int>(std::count(backend_->delays.begin(), backend_->delays.end(), ms));
  }

  // Not owned: it points at the backend FreshMachine returns, and each SetUp sets it anew.
  testing::TestBackend* backend_ = nullptr;
};

TEST_F(AnswerCheck, RightAnswerCountsRunsTheBorderAndLeavesColour149) {
  auto& T = TVARTYP;
  T.BANKDATAPTR = 4;

  EXPECT_TRUE(CHECKANSWER());

  EXPECT_TRUE(T.TESTDATA[2].DONE);
  EXPECT_EQ(T.GOODANSWER, 1);
  EXPECT_EQ(T.ANSWERNUM, 1);
  // The clip number may be any from 2 to 5 after a right answer, so only the range is checked; a
  // wrong answer gives 6.
  EXPECT_GE(KOLVAR.IDBR, 2);
  EXPECT_LE(KOLVAR.IDBR, 5);
  EXPECT_EQ(Count(2), 159) << "one 2 ms pause per step of the border run";
  EXPECT_EQ(Count(1000), 1) << "the message stays one second";
  // The border is repainted in 146 and the rows inside it cleared.
  for (auto [x, y] : {std::pair{1, 0}, {160, 2}, {100, 3}, {0, 100}, {318, 50}, {160, 199}})
    EXPECT_EQ(testing::Pixel(x, y), 146) << x << "," << y;
  for (auto [x, y] : {std::pair{4, 4}, {160, 4}, {160, 195}, {315, 196}})
    EXPECT_EQ(testing::Pixel(x, y), 1) << x << "," << y;
  EXPECT_TRUE(HelpLineIn(149));
  EXPECT_EQ(GRAPH256.WORK_COLOR, 149);
}

TEST_F(AnswerCheck, WrongAnswerCountsAnErrorAndLeavesColour142) {
  auto& T = TVARTYP;
  bool message_shown = false;
  // The message is gone once the call returns, so it has to be looked for inside its own
  // one-second pause.
  backend_->on_delay = [&](std::uint32_t ms) {
    if (ms == 1000) message_shown = testing::TextShown(300, 188, txt::MSG_WRONG.view(), 145);
  };

  EXPECT_FALSE(CHECKANSWER());

  EXPECT_TRUE(message_shown);
  EXPECT_FALSE(T.TESTDATA[2].DONE);
  EXPECT_EQ(T.TESTDATA[2].ERRORCOUNT, 1);
  EXPECT_EQ(T.ANSWERNUM, 1);
  EXPECT_EQ(T.GOODANSWER, 0);
  EXPECT_EQ(KOLVAR.IDBR, 6);
  // Comparing the whole list also proves that no 2 ms step came before or after the message.
  EXPECT_EQ(backend_->delays, std::vector<std::uint32_t>{1000}) << "no border run";
  EXPECT_TRUE(HelpLineIn(142));
  EXPECT_EQ(GRAPH256.WORK_COLOR, 142);
}

TEST_F(AnswerCheck, AfterThreeWrongAnswersEnterRevealsWithoutCountingOrMessage) {
  auto& T = TVARTYP;
  // The third wrong answer is still judged and counted like the first two; only the call after it
  // reveals.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(CHECKANSWER());
  ASSERT_EQ(T.TESTDATA[2].ERRORCOUNT, 3);
  ASSERT_EQ(T.ANSWERNUM, 3);

  T.BANKDATAPTR = 4;  // the right word selected makes no difference now
  // Drops the three message pauses, so that the empty list below speaks of the reveals alone.
  backend_->delays.clear();
  // Neither 142 nor 149, the colours the other branches leave, so finding 77 afterwards shows that
  // a reveal sets no colour.
  SETCOLOR(77);
  // On the second pass the item is already DONE, yet the call returns true: three errors take
  // precedence over the branch for solved items, which returns false.
  for (int i = 0; i < 2; ++i) {  // and a second Enter on the revealed item reveals again
    EXPECT_TRUE(CHECKANSWER());
    EXPECT_TRUE(T.TESTDATA[2].DONE);
    EXPECT_EQ(T.ANSWERNUM, 3);
    EXPECT_EQ(T.GOODANSWER, 0);
    EXPECT_TRUE(backend_->delays.empty());
    EXPECT_EQ(GRAPH256.WORK_COLOR, 77);
  }
}

TEST_F(AnswerCheck, EnterOnASolvedItemAsksForTheNextOpenItem) {
  auto& T = TVARTYP;
  T.TESTDATA[2].DONE = true;
  // With the fitting word selected, a comparison made before the DONE check would count a right
  // answer, and the zero counters below would fail.
  T.BANKDATAPTR = 4;
  bool message_shown = false;
  backend_->on_delay = [&](std::uint32_t ms) {
    if (ms == 1000) message_shown = testing::TextShown(300, 188, txt::MSG_NEXTITEM.view(), 145);
  };

  EXPECT_FALSE(CHECKANSWER());

  EXPECT_TRUE(message_shown);
  EXPECT_EQ(T.ANSWERNUM, 0);
  EXPECT_EQ(T.GOODANSWER, 0);
  EXPECT_EQ(T.TESTDATA[2].ERRORCOUNT, 0);
  EXPECT_TRUE(HelpLineIn(142));
  EXPECT_EQ(GRAPH256.WORK_COLOR, 142);
}

TEST_F(AnswerCheck, AnswersAreComparedAsTextsInWhicheverSlot) {
  struct Case {
    const char* what;
    std::string fit, word;
    int slot;
    bool right;
  };
  const Case cases[] = {
      {"same text in an answer slot", "abc", "abc", 2, true},
      {"a distractor spelled like the answer", "abc", "abc", 9, true},
      {"trailing space on the bank word", "abc", "abc ", 3, false},
      {"trailing space on the answer", "abc ", "abc", 3, false},
      {"letter case counts", "Abc", "abc", 3, false},
      {"Hebrew, same bytes", std::string("םולש"_cp862.view()), std::string("םולש"_cp862.view()), 5,
       true},
      {"both empty", "", "", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework ran SetUp once before the body; each case needs it again, because a right
    // answer leaves item 2 DONE and the counters raised, which would change the next result.
    SetUp();
    TVARTYP.TESTDATA[2].FITWORD.assign(c.fit);
    TVARTYP.BANKDATA[c.slot].WRD.assign(c.word);
    TVARTYP.BANKDATAPTR = static_cast<std::int16_t>(c.slot);
    EXPECT_EQ(CHECKANSWER(), c.right);
    EXPECT_EQ(TVARTYP.GOODANSWER, c.right ? 1 : 0);
  }
}

// The parameter is the SWIZ value, and the inherited SetUp gives each value a fresh machine.
class SmileyEyes : public AnswerCheck, public ::testing::WithParamInterface<int> {};

TEST_P(SmileyEyes, AreDrawnOnlyWhileTheSmileyIsOnTheScreen) {
  const bool smiley = GetParam() == 1;
  TVARTYP.SWIZ = static_cast<std::int16_t>(GetParam());
  TVARTYP.BANKDATAPTR = 4;
  ASSERT_TRUE(CHECKANSWER());
  // Radius 2 (one column each side) in 147 during the run, radius 3 in 146 after it.
  for (int x : {143, 157}) {
    // For x = 143 this probes column 144 and the next line column 140. Both are read after the
    // run, so the 147 here is what the later radius 3 drawing leaves uncovered; without a smiley
    // both stay background, 1.
    EXPECT_EQ(testing::Pixel(x + 1, 95), smiley ? 147 : 1);
    EXPECT_EQ(testing::Pixel(x - 3, 95), smiley ? 146 : 1);
  }
}

// SWIZ 1: a matching screen, whose smiley has eyes; 2: sentence completion, without one.
INSTANTIATE_TEST_SUITE_P(MatchingAndSentences, SmileyEyes, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? "Matching" : "Sentences";
                         });

TEST_F(AnswerCheck, MessageShowsForOneSecondThenErasesItsCells) {
  GRECTANGLE();
  // A colour of its own for the help line, so that its remaining pixels can be told from whatever
  // MESSAGE draws.
  SETCOLOR(144);
  OUTTEXTXY(txt::HELPLINE_X, txt::HELPLINE_Y, ANYSTR(txt::HELPLINE.view()));
  // The text ends at x = 300 and each character is 8 pixels wide: 300 - 17 * 8 = 164.
  const ANYSTR text("abcdefghijklmnopq");  // 17 characters: columns 164..299, rows 188..195
  bool shown = false;
  backend_->on_delay = [&](std::uint32_t) {
    shown = testing::TextShown(300, 188, text.view(), 145);
  };

  MESSAGE(text);

  EXPECT_TRUE(shown);
  EXPECT_EQ(backend_->delays, std::vector<std::uint32_t>{1000});
  // The help line reaches lower than the message, so this looks only at the message's own rows,
  // down to 195.
  EXPECT_TRUE(testing::PixelsOf(144, 164, 188, 299, 195).empty())
      << "the help line's cells under it";
  EXPECT_FALSE(testing::PixelsOf(144, 18, 190, 163, 197).empty()) << "the rest of the help line";
  EXPECT_EQ(GRAPH256.WORK_COLOR, 142);
}

}  // namespace
}  // namespace milim
