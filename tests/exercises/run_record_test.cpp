// The record of a named pupil's run: made from what the run did, its counts and score those of
// the results screen, each item's wrong tries and shown answer as played, Esc marked, nothing
// without a pupil, and a record that could not be kept said on the results screen.
#include "exercises/run_record.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "exercise_fixtures.h"
#include "exercises/genlib.h"
#include "exercises/testlib.h"
#include "graphics/graph256.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "support/files.h"
#include "support/fresh_machine.h"
#include "support/screen.h"

namespace milim {
namespace {

using testing::KeptRecords;
using testing::TestBackend;
using testing::WriteLines;

constexpr std::uint8_t LEFT_KEY = platform::keys::LEFT.scan, RIGHT_KEY = platform::keys::RIGHT.scan,
                       DOWN_KEY = platform::keys::DOWN.scan, PGDN = platform::keys::PGDN.scan;

// A step: the bank cursor onto `word`, then Enter.
TestBackend::Step AnswerWith(std::string word) {
  return [word] {
    int slot = 1;
    while (slot < 9 && TVARTYP.BANKDATA[slot].WRD.view() != word) ++slot;
    for (int k = (slot - TVARTYP.BANKDATAPTR + 9) % 9; k > 0; --k)
      platform::BiosPushKey(0, LEFT_KEY);
    platform::BiosPushKey(ENTER, 0x1C);
  };
}

// The results screen's three figures as it shows them, read when it waits for its key.
struct ShownFigures {
  bool read = false;
  std::string answers, right, score;
};
TestBackend::Step ReadResults(ShownFigures& shown, const KeptRecords& sink) {
  return [&shown, &sink] {
    ASSERT_EQ(sink.kept.size(), 1u) << "the record is kept before the results show";
    const RunRecord& r = sink.kept[0];
    shown.read = true;
    shown.answers =
        testing::TextShown(140, 30, NUMTEXT(static_cast<std::int16_t>(r.answers)).view(), 142)
            ? std::to_string(r.answers)
            : "other";
    shown.right =
        testing::TextShown(90, 50, NUMTEXT(static_cast<std::int16_t>(r.right_answers)).view(), 142)
            ? std::to_string(r.right_answers)
            : "other";
    shown.score = r.score && testing::TextShown(
                                 170, 70, NUMTEXT(static_cast<std::int16_t>(*r.score)).view(), 142)
                      ? std::to_string(*r.score)
                      : "other";
    platform::BiosPushKey(' ', 0x39);
  };
}

class RecordedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = &testing::FreshMachine();
    dir_ = testing::FreshDataDir();
    SetRecordedPupil("דנה", &sink_);
  }
  // A matching run of two tagged screens: item 1 wrong once then right, item 2 wrong three
  // times and then shown, PgDn; on the second screen item 1 right, then Esc.
  void PlayTwoMatchingScreens(ShownFigures& shown) {
    auto ab = testing::TaggedScreen("A").lines();
    const auto second = testing::TaggedScreen("B").lines();
    ab.insert(ab.end(), second.begin(), second.end());
    testing::WriteLines(dir_ / "SameW3.Txt", ab);
    TVARTYP.USERCHOICE = '3';
    TestBackend& b = *backend_;
    b.Add(testing::Key('1'));  // the easy level
    b.Add(AnswerWith("Ad1"));
    b.Add(AnswerWith("Af1"));
    b.Add(testing::Key(0, DOWN_KEY));
    for (int i = 0; i < 3; ++i) b.Add(AnswerWith("Ad2"));
    b.Add(testing::Key(ENTER, 0x1C));  // the answer shown
    b.Add(testing::Key(0, PGDN));
    b.Add(testing::Key(' ', 0x39));  // the intermission
    b.Add(AnswerWith("Bf1"));
    b.Add(testing::Key(ESC, 0x01));
    b.Add(testing::Key(' ', 0x39));  // the intermission
    b.Add(ReadResults(shown, sink_));
    b.Add(testing::Key(' ', 0x39));  // the intermission after the results
    DOTEST();
  }

  TestBackend* backend_ = nullptr;
  std::filesystem::path dir_;
  KeptRecords sink_;
};

TEST_F(RecordedRun, MatchingRunHoldsTheResultsFiguresAndEachItemAsPlayed) {
  ShownFigures shown;
  PlayTwoMatchingScreens(shown);

  ASSERT_EQ(sink_.kept.size(), 1u);
  const RunRecord& r = sink_.kept[0];
  ASSERT_TRUE(shown.read);
  EXPECT_EQ(shown.answers, "6");
  EXPECT_EQ(shown.right, "2");
  EXPECT_EQ(shown.score, "33");
  EXPECT_EQ(r.pupil, "דנה");
  EXPECT_EQ(r.exercise, "מילים נרדפות");
  EXPECT_EQ(r.level, "קלה");
  EXPECT_EQ(r.kind, "synonyms");
  EXPECT_EQ(r.level_number, 1);
  EXPECT_EQ(r.file, "SameW3.Txt");
  EXPECT_EQ(r.file_hash.size(), 12u);
  EXPECT_TRUE(r.left_early);
  EXPECT_EQ(r.screens, 2);
  EXPECT_EQ(r.screens_paged, 1);
  EXPECT_GT(r.seconds, 0);
  ASSERT_EQ(r.items.size(), 10u);
  struct Want {
    int screen;
    const char* shown;
    int wrong;
    bool answer_shown, solved;
  };
  const Want want[] = {{1, "Ab1", 1, false, true},
                       {1, "Ab2", 3, true, false},
                       {1, "Ab3", 0, false, false},
                       {2, "Bb1", 0, false, true},
                       {2, "Bb2", 0, false, false}};
  for (const Want& w : want) {
    const auto it = std::find_if(r.items.begin(), r.items.end(),
                                 [&](const ItemRecord& i) { return i.shown == w.shown; });
    ASSERT_NE(it, r.items.end()) << w.shown;
    EXPECT_EQ(it->screen, w.screen) << w.shown;
    EXPECT_EQ(it->answer, std::string(w.shown).replace(1, 1, "f")) << w.shown;
    EXPECT_EQ(it->wrong_tries, w.wrong) << w.shown;
    EXPECT_EQ(it->answer_shown, w.answer_shown) << w.shown;
    EXPECT_EQ(it->solved, w.solved) << w.shown;
  }
}

TEST_F(RecordedRun, OddWordOutToItsEndIsNotLeftEarly) {
  auto file = testing::OddWordScreen(1);
  WriteLines(dir_ / "OutW3.Txt", file);
  TestBackend& b = *backend_;
  b.Key(ENTER);  // the easy level
  b.Key(0, LEFT_KEY);
  b.Key(ENTER);  // row 1: a wrong word
  b.Key(0, RIGHT_KEY);
  int word = 1;
  for (int r = 1; r <= 9; ++r) {
    for (; word < testing::OddWord(r); ++word) b.Key(0, LEFT_KEY);
    for (; word > testing::OddWord(r); --word) b.Key(0, RIGHT_KEY);
    b.Key(ENTER);
    if (r < 9) b.Key(0, DOWN_KEY);
  }
  ShownFigures shown;
  b.Add(ReadResults(shown, sink_));
  b.Key('x');  // the intermission after the results

  OUTWORD();

  ASSERT_EQ(sink_.kept.size(), 1u);
  const RunRecord& r = sink_.kept[0];
  EXPECT_EQ(shown.answers, "10");
  EXPECT_EQ(shown.right, "9");
  EXPECT_EQ(shown.score, "90");
  EXPECT_FALSE(r.left_early);
  EXPECT_EQ(r.screens_paged, 0);
  ASSERT_EQ(r.items.size(), 9u);
  EXPECT_EQ(r.items[0].wrong_tries, 1);
  for (const ItemRecord& item : r.items) {
    EXPECT_TRUE(item.solved);
    EXPECT_FALSE(item.answer_shown);
  }
  // Row 2 as it reads (its word 1 the rightmost on the screen), and its odd word, word 2.
  EXPECT_EQ(r.items[1].shown, "גב גג גד גה גו");
  EXPECT_EQ(r.items[1].answer, "גג");
}

TEST_F(RecordedRun, EscBeforeAnyAnswerIsARecordWithoutScore) {
  WriteLines(dir_ / "OutW3.Txt", testing::OddWordScreen(1));
  backend_->Key(ENTER);
  backend_->Key(ESC);
  OUTWORD();
  ASSERT_EQ(sink_.kept.size(), 1u);
  EXPECT_TRUE(sink_.kept[0].left_early);
  EXPECT_EQ(sink_.kept[0].answers, 0);
  EXPECT_FALSE(sink_.kept[0].score.has_value());
}

TEST_F(RecordedRun, WithoutAPupilNothingIsKept) {
  SetRecordedPupil("", &sink_);
  ShownFigures shown;
  auto lines = testing::TaggedScreen("A").lines();
  testing::WriteLines(dir_ / "SameW3.Txt", lines);
  TVARTYP.USERCHOICE = '3';
  backend_->Add(testing::Key('1'));
  backend_->Add(AnswerWith("Af1"));
  backend_->Add(testing::Key(ESC, 0x01));
  for (int i = 0; i < 4; ++i) backend_->Add(testing::Key(' ', 0x39));
  DOTEST();
  EXPECT_TRUE(sink_.kept.empty());
  EXPECT_EQ(TVARTYP.GOODANSWER, 1) << "the run itself went as always";
}

TEST_F(RecordedRun, ARecordNotKeptIsSaidOnTheResultsScreensConsoleLine) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "not kept" : "kept");
    backend_ = &testing::FreshMachine();
    dir_ = testing::FreshDataDir();
    sink_ = {};
    if (fails) sink_.failure = "cannot open it: Permission denied";
    SetRecordedPupil("דנה", &sink_);
    platform::SetConsoleFont(DEFAULTFONT.data());  // as the program's options set it
    WriteLines(dir_ / "OutW3.Txt", testing::OddWordScreen(1));
    int note_pixels = -1;
    backend_->Key(ENTER);
    backend_->Key(ENTER);  // row 1, word 1: an answer, so that the results show
    backend_->Key(ESC);
    backend_->Add([&] {
      note_pixels = testing::CountColour(0, 184, 319, 191, 7);
      platform::BiosPushKey(' ', 0x39);
    });
    backend_->Key('x');
    OUTWORD();
    ASSERT_EQ(sink_.kept.size(), 1u);
    if (fails)
      EXPECT_GT(note_pixels, 0);
    else
      EXPECT_EQ(note_pixels, 0);
  }
}

}  // namespace
}  // namespace milim
