// The key loop of a matching run: which keys act, how the cursors answer them, and how PgDn and
// Esc end a screen and the run.
#include <gtest/gtest.h>

#include "exercise_support.h"
#include "exercises/genlib.h"
#include "platform/platform.h"

namespace milim {
namespace {

class MatchingRun : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = &test::FreshMachine();
    dir_ = test::FreshDataDir();
    TVARTYP.USERCHOICE = '3';
    backend_->steps.push_back(test::Key('1'));  // the easy level: SameW3.Txt
  }
  // Steps that end intermission screens.
  void SpareKeys() {
    for (int i = 0; i < 4; ++i) backend_->steps.push_back(test::Key(' ', 0x39));
  }

  test::StepBackend* backend_ = nullptr;
  std::filesystem::path dir_;
};

TEST_F(MatchingRun, CapitalLettersActAsTheCursorKeysAndOtherKeysAreDropped) {
  test::WriteLines(dir_ / "SameW3.Txt", test::TaggedScreen("A").lines());
  using Cursors = std::pair<int, int>;  // item, bank slot
  std::vector<Cursors> seen;
  auto then = [&](test::StepBackend::Step key) {
    backend_->steps.push_back([&seen, key] {
      seen.emplace_back(TVARTYP.TESTDATAPTR, TVARTYP.BANKDATAPTR);
      key();
    });
  };
  then(test::Key('P', 0x19));  // down
  then(test::Key('p', 0x19));  // a small letter does nothing
  then(test::Key('K', 0x25));  // left: the next slot
  then(test::Key('M', 0x32));  // right: the previous slot
  then(test::Key('M', 0x32));  // right on slot 1: slot 9
  then(test::Key('H', 0x23));  // up
  then(test::Key('H', 0x23));  // up on item 1 stays
  then(test::ExtendedKey(test::SCAN_DOWN));
  then(test::ExtendedKey(test::SCAN_PGDN));
  SpareKeys();

  DOTEST();

  EXPECT_EQ(seen, (std::vector<Cursors>{
                      {1, 1}, {2, 1}, {2, 1}, {2, 2}, {2, 1}, {2, 9}, {1, 9}, {1, 9}, {2, 9}}));
  EXPECT_FALSE(TVARTYP.QUITTEST);
  EXPECT_FALSE(TVARTYP.FILEPTR.IsOpen());
}

TEST_F(MatchingRun, EscEndsTheRunWithScreensLeftInTheFile) {
  auto lines = test::TaggedScreen("A").lines();
  const auto b = test::TaggedScreen("B").lines();
  lines.insert(lines.end(), b.begin(), b.end());
  test::WriteLines(dir_ / "SameW3.Txt", lines);
  backend_->steps.push_back(test::Key(27, 0x01));
  SpareKeys();

  DOTEST();

  EXPECT_EQ(TVARTYP.TESTDATA[1].BASEWORD.view(), "Ab1") << "the second screen was not loaded";
  EXPECT_FALSE(TVARTYP.QUITTEST);
  EXPECT_FALSE(TVARTYP.FILEPTR.IsOpen());
  EXPECT_EQ(TVARTYP.ANSWERNUM, 0);
}

}  // namespace
}  // namespace milim
