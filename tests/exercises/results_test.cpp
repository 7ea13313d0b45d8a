// The results screen: the figures it shows, the rounding of the score, and when it is skipped.
#include <gtest/gtest.h>

#include "exercise_fixtures.h"
#include "exercises/genlib.h"
#include "exercises/genlib_texts.h"
#include "platform/platform.h"
#include "support/fresh_machine.h"
#include "support/screen.h"

namespace milim {
namespace {

namespace txt = genlib_texts;

// Inputs and expected texts for one results screen. The texts are written out rather than
// computed, so the test does not repeat the rounding it checks: 2 right of 3 is 66.67, shown as
// "67".
struct ScoreCase {
  std::int16_t answers, good;
  const char* answers_text;
  const char* good_text;
  const char* score_text;
};

class ResultsScreen : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ResultsScreen, ShowsBothCountsAndTheRoundedScore) {
  auto& backend = testing::FreshMachine();
  const auto& c = GetParam();
  TVARTYP.ANSWERNUM = c.answers;
  TVARTYP.GOODANSWER = c.good;
  bool total = false, good = false, score = false, labels = false;
  // The readings are taken inside the step, while the results are still on the screen; after
  // TESTRESULT returns, the intermission has followed. The flags carry them out to the checks
  // below.
  backend.Add([&] {
    total = testing::TextShown(140, 30, c.answers_text, 142);
    good = testing::TextShown(90, 50, c.good_text, 142);
    score = testing::TextShown(170, 70, c.score_text, 142);
    labels = testing::TextShown(205, 15, txt::RES_TITLE.view(), 142) &&
             testing::TextShown(280, 30, txt::RES_TOTAL.view(), 142) &&
             testing::TextShown(280, 50, txt::RES_CORRECT.view(), 142) &&
             testing::TextShown(280, 70, txt::RES_SCORE.view(), 142) &&
             testing::TextShown(280, 100, txt::RES_PRESSKEY.view(), 142) &&
             testing::Pixel(0, 0) == 147;
    // Pushed only after the readings, as this key ends the results screen.
    platform::BiosPushKey(' ', 0x39);
  });
  // The intermission screen that follows waits for a key of its own.
  for (int i = 0; i < 4; ++i) backend.Add(testing::Key(' ', 0x39));

  TESTRESULT();

  EXPECT_TRUE(total);
  EXPECT_TRUE(good);
  EXPECT_TRUE(score);
  EXPECT_TRUE(labels);
  EXPECT_EQ(TVARTYP.IPTM, 2);
}

// 1000 of 1200 makes 100 * good 100000, too large for 16 bits, and 1999 of 2000 is 99.95, which
// rounds up to 100 although one answer was wrong.
INSTANTIATE_TEST_SUITE_P(
    Scores, ResultsScreen,
    ::testing::Values(ScoreCase{3, 2, "3", "2", "67"}, ScoreCase{3, 1, "3", "1", "33"},
                      ScoreCase{8, 1, "8", "1", "13"},  // 12.5 rounds up
                      ScoreCase{8, 5, "8", "5", "63"}, ScoreCase{4, 0, "4", "0", "0"},
                      ScoreCase{100, 100, "100", "100", "100"},
                      ScoreCase{1200, 1000, "1200", "1000", "83"},
                      ScoreCase{2000, 1999, "2000", "1999", "100"}),
    [](const ::testing::TestParamInfo<ScoreCase>& info) {
      // Gives names such as Good2Of3. Test names must be unique within the suite, so no two cases
      // may share both counts.
      return std::string("Good") + info.param.good_text + "Of" + info.param.answers_text;
    });

TEST(ResultsScreenSkipped, WithoutAnswersNothingIsShownAndNoKeyIsRead) {
  auto& backend = testing::FreshMachine();
  // Differs from the 2 expected after a shown results screen, so a change to IPTM on the skipped
  // path would be noticed.
  TVARTYP.IPTM = 1;

  TESTRESULT();

  EXPECT_EQ(backend.polls, 0);
  // 64000 is 320 * 200, the whole frame with both corners included.
  EXPECT_TRUE(testing::PixelsOf(1, 0, 0, 319, 199).size() == 64000u) << "the screen is untouched";
  EXPECT_EQ(TVARTYP.IPTM, 1);
}

}  // namespace
}  // namespace milim
