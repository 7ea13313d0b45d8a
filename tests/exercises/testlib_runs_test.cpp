// Whole exercise runs, from the level menu to the results, on small data files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "exercise_fixtures.h"
#include "exercises/testlib.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "shell/tvartyp.h"
#include "support/files.h"
#include "support/fresh_machine.h"

namespace milim {
namespace {

using testing::FreshDataDir;
using testing::FreshMachine;
using testing::OddWord;
using testing::OddWordScreen;
using testing::SentenceScreen;
using testing::TestBackend;
using testing::WriteLines;

constexpr std::uint8_t PGDN = platform::keys::PGDN.scan, DOWN_KEY = platform::keys::DOWN.scan,
                       LEFT_KEY = platform::keys::LEFT.scan, RIGHT_KEY = platform::keys::RIGHT.scan;

TEST(ExerciseRuns, OddWordOutRunToItsResults) {
  TestBackend& b = FreshMachine();
  const auto dir = FreshDataDir();
  std::vector<std::string> file = OddWordScreen(1);
  const std::vector<std::string> second = OddWordScreen(2);
  file.insert(file.end(), second.begin(), second.end());
  WriteLines(dir / "OutW3.Txt", file);

  b.Key(ENTER);  // the easy level
  // Screen 1: a wrong word on row 1, then the odd word of every row.
  b.Key(0, LEFT_KEY);
  b.Key(ENTER);
  b.Key(0, RIGHT_KEY);
  int word = 1;
  for (int r = 1; r <= 9; ++r) {
    for (; word < OddWord(r); ++word) b.Key(0, LEFT_KEY);
    for (; word > OddWord(r); --word) b.Key(0, RIGHT_KEY);
    b.Key(ENTER);
    if (r < 9) b.Key(0, DOWN_KEY);
  }
  // Screen 2 follows at once, with no intermission: row 1, then PgDn.
  b.Key(ENTER);
  b.Key(0, PGDN);
  b.Key('x');  // the results screen
  b.Key('x');  // the intermission after it

  OUTWORD();

  EXPECT_FALSE(b.Pending() != 0);
  EXPECT_EQ(TVARTYP.TESTLEVEL, '3');
  EXPECT_EQ(TVARTYP.ANSWERNUM, 11);
  EXPECT_EQ(TVARTYP.GOODANSWER, 10);
  EXPECT_EQ(TESTLIB.OUTROWS[1].BASEWORD.view(), second[0]);
  EXPECT_TRUE(TESTLIB.OUTROWS[1].DONE);
  EXPECT_FALSE(TESTLIB.OUTROWS[2].DONE);
  EXPECT_FALSE(TVARTYP.FILEPTR.IsOpen());
}

TEST(ExerciseRuns, EscOnTheFirstOddWordScreenEndsWithoutResults) {
  TestBackend& b = FreshMachine();
  WriteLines(FreshDataDir() / "OutW3.Txt", OddWordScreen(1));
  b.Key(ENTER);
  b.Key(ESC);  // nothing answered: no results screen, no intermission
  OUTWORD();
  EXPECT_FALSE(b.Pending() != 0);
  EXPECT_EQ(TVARTYP.ANSWERNUM, 0);
  EXPECT_TRUE(TVARTYP.QUITTEST);
  EXPECT_FALSE(TVARTYP.FILEPTR.IsOpen());
}

TEST(ExerciseRuns, SentenceRunToItsResults) {
  TestBackend& b = FreshMachine();
  const auto dir = FreshDataDir();
  std::vector<std::string> file = SentenceScreen(1);
  const std::vector<std::string> second = SentenceScreen(2);
  file.insert(file.end(), second.begin(), second.end());
  WriteLines(dir / "CompS3.Txt", file);

  // A pupil who looks at the screen: on screen 1 one wrong word first, then every sentence
  // filled; on screen 2 the first sentence, then Esc. Between screens, at the results and in
  // the intermissions any key.
  auto& t = TVARTYP;
  std::uint32_t last_wait = 0;
  b.on_delay = [&](std::uint32_t ms) { last_wait = ms; };
  int screen = 0, any_keys = 0;
  bool wrong_given = false, escaped = false;
  std::vector<std::uint32_t> waits_before_any_key;
  std::string seen_first;
  b.Key(ENTER);  // the easy level
  b.pupil = [&]() -> bool {
    if (t.TESTDATA[1].BASEWORD.str() != seen_first) {
      seen_first = t.TESTDATA[1].BASEWORD.str();
      ++screen;
    }
    bool all_done = true;
    for (int i = 1; i <= 5; ++i) all_done = all_done && t.TESTDATA[i].DONE;
    if (all_done || escaped) {
      ++any_keys;
      waits_before_any_key.push_back(last_wait);
      return platform::BiosPushKey('x', 0x2D);
    }
    EXPECT_EQ(t.SWIZ, 2);
    const TWOWORD& item = t.TESTDATA[t.TESTDATAPTR];
    if (screen == 2 && t.TESTDATA[1].DONE) {
      escaped = true;
      return platform::BiosPushKey(ESC, platform::keys::ESC.scan);
    }
    if (item.DONE) return platform::BiosPushKey(0, DOWN_KEY);
    const bool fits = t.BANKDATA[t.BANKDATAPTR].WRD == item.FITWORD;
    if (!wrong_given && !fits) {
      wrong_given = true;
      return platform::BiosPushKey(ENTER, platform::keys::ENTER.scan);
    }
    return fits ? platform::BiosPushKey(ENTER, platform::keys::ENTER.scan)
                : platform::BiosPushKey(0, LEFT_KEY);
  };

  COMPSENTENCES();

  EXPECT_EQ(screen, 2);
  EXPECT_EQ(t.ANSWERNUM, 7);
  EXPECT_EQ(t.GOODANSWER, 6);
  // The intermissions after both screens come after the pause of one second; then the results
  // and the last intermission.
  ASSERT_EQ(any_keys, 4);
  EXPECT_EQ(waits_before_any_key[0], 1000u);
  EXPECT_EQ(waits_before_any_key[1], 1000u);
  EXPECT_EQ(t.SWIZ, 1);
  EXPECT_FALSE(t.FILEPTR.IsOpen());
  EXPECT_TRUE(t.TESTDATA[1].DONE);
  EXPECT_FALSE(t.TESTDATA[2].DONE);
}

}  // namespace
}  // namespace milim
