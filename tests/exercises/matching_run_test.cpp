// The key loop of a matching run: which keys act, how the cursors answer them, and how PgDn and
// Esc end a screen and the run.
#include <gtest/gtest.h>

#include "exercise_fixtures.h"
#include "exercises/genlib.h"
#include "platform/platform.h"
#include "support/files.h"
#include "support/fresh_machine.h"

namespace milim {
namespace {

class MatchingRun : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = &testing::FreshMachine();
    dir_ = testing::FreshDataDir();
    TVARTYP.USERCHOICE = '3';
    backend_->Add(testing::Key('1'));  // the easy level: SameW3.Txt
  }
  // Steps that end intermission screens.
  void SpareKeys() {
    for (int i = 0; i < 4; ++i) backend_->Add(testing::Key(' ', 0x39));
  }

  testing::TestBackend* backend_ = nullptr;
  std::filesystem::path dir_;
};

TEST_F(MatchingRun, CapitalLettersActAsTheCursorKeysAndOtherKeysAreDropped) {
  testing::WriteLines(dir_ / "SameW3.Txt", testing::TaggedScreen("A").lines());
  using Cursors = std::pair<int, int>;  // item, bank slot
  std::vector<Cursors> seen;
  auto then = [&](testing::TestBackend::Step key) {
    backend_->Add([&seen, key] {
      seen.emplace_back(TVARTYP.TESTDATAPTR, TVARTYP.BANKDATAPTR);
      key();
    });
  };
  then(testing::Key('P', 0x19));  // down
  then(testing::Key('p', 0x19));  // a small letter does nothing
  then(testing::Key('K', 0x25));  // left: the next slot
  then(testing::Key('M', 0x32));  // right: the previous slot
  then(testing::Key('M', 0x32));  // right on slot 1: slot 9
  then(testing::Key('H', 0x23));  // up
  then(testing::Key('H', 0x23));  // up on item 1 stays
  then(testing::Key(platform::keys::DOWN));
  then(testing::Key(platform::keys::PGDN));
  SpareKeys();

  DOTEST();

  EXPECT_EQ(seen, (std::vector<Cursors>{
                      {1, 1}, {2, 1}, {2, 1}, {2, 2}, {2, 1}, {2, 9}, {1, 9}, {1, 9}, {2, 9}}));
  EXPECT_FALSE(TVARTYP.QUITTEST);
  EXPECT_FALSE(TVARTYP.FILEPTR.IsOpen());
}

TEST_F(MatchingRun, EscEndsTheRunWithScreensLeftInTheFile) {
  auto lines = testing::TaggedScreen("A").lines();
  const auto b = testing::TaggedScreen("B").lines();
  lines.insert(lines.end(), b.begin(), b.end());
  testing::WriteLines(dir_ / "SameW3.Txt", lines);
  backend_->Add(testing::Key(27, 0x01));
  SpareKeys();

  DOTEST();

  EXPECT_EQ(TVARTYP.TESTDATA[1].BASEWORD.view(), "Ab1") << "the second screen was not loaded";
  EXPECT_FALSE(TVARTYP.QUITTEST);
  EXPECT_FALSE(TVARTYP.FILEPTR.IsOpen());
  EXPECT_EQ(TVARTYP.ANSWERNUM, 0);
}

}  // namespace
}  // namespace milim
