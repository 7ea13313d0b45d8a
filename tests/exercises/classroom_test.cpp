// The classroom mode in the exercises: a whole run of each kind played by taps at the words'
// cells alone ends with the results the same answers give by keys; the targets reach a margin
// round each word's cells; each answer's clip starts at once; the level and the screen's number;
// the results' title of each game and level inside the border; a bank word used for a right
// answer dimmed and still chosen; the input given during an answer's feedback dropped; Esc in the
// level menu. A named pupil's run by taps is recorded as the same answers by keys are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "exercise_fixtures.h"
#include "exercises/classroom_run.h"
#include "exercises/exercise_files.h"
#include "exercises/exercise_run.h"
#include "exercises/genlib.h"
#include "exercises/run_record.h"
#include "exercises/testlib.h"
#include "graphics/graph256.h"
#include "headless/headless.h"
#include "platform/cp862.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "shell/classroom.h"
#include "shell/mouse_unit.h"
#include "shell/screen_setup.h"
#include "sound/ukol.h"
#include "support/files.h"
#include "support/fresh_machine.h"
#include "support/screen.h"

namespace milim {
namespace {

namespace keys = platform::keys;
using testing::FindAllText;
using testing::FindText;
using testing::TapOn;
using testing::TestBackend;
using Screen = std::vector<std::uint8_t>;

// The texts the pupil looks for, as the screens show them (display order).
constexpr auto kEasyLine = "הלק  .1"_cp862;           // the level menu's first line
constexpr auto kNextScreen = "אבה ךסמה"_cp862;        // "the next screen", at the foot
constexpr auto kExit = "האיצי"_cp862;                 // "exit", at the foot
constexpr auto kIntermission = "ךשמהל שקמ לע שקה"_cp862;
constexpr auto kResultsPrompt = "ךשמהל שקמ לכ לע ץחל"_cp862;
constexpr auto kUnanswered = " - הבושת ילב וראשנ"_cp862;
constexpr auto kScreenWord = " ךסמ"_cp862;
constexpr auto kOf = " ךותמ "_cp862;
constexpr auto kResults = " :תואצות"_cp862;
constexpr auto kLevelEasy = "הלק המר"_cp862;
constexpr auto kLevelMedium = "תינוניב המר"_cp862;
constexpr auto kLevelHard = "השק המר"_cp862;

// The results' title of `kind` at `level` (display order): the game's name with one space between
// its words, then the level.
std::string ResultsTitle(const kinds::ExerciseKind& kind, std::string_view level) {
  std::string name;
  for (const char c : kind.title)
    if (c != ' ' || (!name.empty() && name.back() != ' ')) name += c;
  return std::string(level) + " ," + name + std::string(kResults.view());
}

// "screen n of m", in display order.
std::string ScreenOf(int n, int m) {
  return std::to_string(m) + std::string(kOf.view()) + std::to_string(n) +
         std::string(kScreenWord.view());
}

void TapAt(std::pair<int, int> p) {
  testing::Tap(p.first, p.second)();
}

void Push(keys::KeyCode k) {
  platform::BiosPushKey(k.ascii, k.scan);
}

// A fresh machine in the classroom mode, with a mouse, on a data folder of its own.
struct Classroom {
  TestBackend& backend;
  std::filesystem::path dir;
};
Classroom ClassroomMachine() {
  TestBackend& backend = testing::FreshMachine();
  const auto dir = testing::FreshDataDir();
  platform::SetMouseDriverPresent(true);
  INIT_MOUSE();
  SetClassroomMode(true);
  return {backend, dir};
}

// The colour of the ink of `text` at a place of it: its first pixel that is neither the
// background nor a vowel mark.
std::uint8_t InkOf(std::string_view text, std::pair<int, int> place) {
  const int left = place.first - 8 * static_cast<int>(text.size());
  for (int y = place.second; y < place.second + 8; ++y)
    for (int x = left; x < place.first; ++x)
      if (const std::uint8_t c = testing::Pixel(x, y); c != 1 && c != 200) return c;
  return 1;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

void CopyGameData(const std::filesystem::path& dir) {
  for (const auto& f :
       std::filesystem::directory_iterator(std::filesystem::path(MILIM_SOURCE_DIR) / "data"))
    std::filesystem::copy_file(f.path(), dir / f.path().filename());
}

// The screens of the file's text, which ends at the Ctrl-Z before its points block.
int FileScreens(const std::filesystem::path& file, int screen_lines) {
  const std::string bytes = testing::ReadAll(file);
  const std::string text = bytes.substr(0, bytes.find('\x1A'));
  int lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lines;
  return (lines + screen_lines - 1) / screen_lines;
}

// The words of an odd-word-out row in reading order (the rightmost first).
std::vector<std::string> RowWords(const STRINGWORD& row) {
  std::vector<std::string> words;
  std::string word;
  for (int i = row.length(); i >= 0; --i) {
    if (i == 0 || row[i] == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.insert(word.begin(), static_cast<char>(row[i]));
    }
  }
  return words;
}

enum class Hand { kKeys, kTaps };

// A pupil who plays a run by the screen, with the keys or by taps at the words alone. Screen 1:
// each entry first with a wrong answer, then the right one; screen 2: the first two entries,
// then the next screen; screen 3: the first entry, then the exit. A prize, an intermission and
// the results go on at the first look.
class Pupil {
 public:
  Pupil(Hand hand, const kinds::ExerciseKind& kind, int screens)
      : hand_(hand), kind_(kind), screens_(screens) {}

  bool Look() {
    if (TVARTYP.WIN != nullptr) return GoOn();  // a prize
    if (FindText(kResultsPrompt.view())) {
      if (results.empty()) results = testing::Snapshot();
      return GoOn();
    }
    if (FindText(kIntermission.view())) return GoOn();
    return Play();
  }

  Screen results;  // the results screen as it was shown

 private:
  bool Odd() const { return kind_.layout == kinds::Layout::kOddWordOut; }
  TWOWORD& Entry(int e) const { return Odd() ? TESTLIB.OUTROWS[e] : TVARTYP.TESTDATA[e]; }

  bool GoOn() {
    if (hand_ == Hand::kKeys)
      Push(keys::SPACE);
    else
      TapAt({160, 100});
    return true;
  }

  bool Play() {
    const int screen = ClassroomRun().screen;
    if (screen != screen_) {
      screen_ = screen;
      wrong_given_.clear();
      EXPECT_TRUE(FindText(ScreenOf(screen, screens_))) << "screen " << screen;
      EXPECT_TRUE(FindText(kLevelEasy.view())) << "screen " << screen;
    }
    const int entries = Odd() ? 9 : 5;
    const int planned = screen == 1 ? entries : screen == 2 ? 2 : 1;
    for (int e = 1; e <= planned; ++e)
      if (!Entry(e).DONE) return Answer(e, screen == 1 && wrong_given_.count(e) == 0);
    if (screen == 2) return Command(keys::PGDN, kNextScreen.view());
    return Command(keys::ESC, kExit.view());
  }

  bool Command(keys::KeyCode key, std::string_view target) {
    if (hand_ == Hand::kKeys)
      Push(key);
    else
      TapOn(target)();
    return true;
  }

  bool Answer(int e, bool wrong) { return Odd() ? AnswerRow(e, wrong) : AnswerItem(e, wrong); }

  // The keys' way to an answer: Down to the entry, Left to its word, then Enter.
  bool KeyToward(int at_entry, int entry, int at_word, int word, bool wrong) {
    if (at_entry != entry) {
      Push(keys::DOWN);
    } else if (at_word != word) {
      Push(keys::LEFT);
    } else {
      Push(keys::ENTER);
      if (wrong) wrong_given_.insert(entry);
    }
    return true;
  }

  bool AnswerItem(int e, bool wrong) {
    const TWOWORD& item = Entry(e);
    int slot = 1;
    while ((TVARTYP.BANKDATA[slot].WRD == item.FITWORD) == wrong ||
           TVARTYP.BANKDATA[slot].WRD.empty())
      ++slot;
    if (hand_ == Hand::kKeys)
      return KeyToward(TVARTYP.TESTDATAPTR, e, TVARTYP.BANKDATAPTR, slot, wrong);
    if (TVARTYP.TESTDATAPTR != e) {
      TapOn(item.BASEWORD.view())();
    } else {
      // The bank lies under the items: its word is the last place the word shows.
      TapOn(TVARTYP.BANKDATA[slot].WRD.view(), true)();
      if (wrong) wrong_given_.insert(e);
    }
    return true;
  }

  bool AnswerRow(int r, bool wrong) {
    const TWOWORD& row = Entry(r);
    const std::vector<std::string> words = RowWords(row.BASEWORD);
    int word = 1;
    while (word <= static_cast<int>(words.size()) &&
           (words[static_cast<std::size_t>(word - 1)] == Trimmed(row.FITWORD.view())) == wrong)
      ++word;
    if (word > static_cast<int>(words.size())) {
      ADD_FAILURE() << "row " << r << ": no word to answer with";
      return false;
    }
    if (hand_ == Hand::kKeys) return KeyToward(TESTLIB.ROWPTR, r, TESTLIB.WORDPTR, word, wrong);
    const std::string& text = words[static_cast<std::size_t>(word - 1)];
    bool tapped = false;
    for (const auto& place : FindAllText(text))
      if (place.second == LineY(r) && !tapped) {
        TapAt(testing::TextMiddle(text, place));
        tapped = true;
      }
    EXPECT_TRUE(tapped) << "row " << r << " word " << word;
    if (wrong) wrong_given_.insert(r);
    return true;
  }

  Hand hand_;
  const kinds::ExerciseKind& kind_;
  int screens_;
  int screen_ = 0;
  std::set<int> wrong_given_;  // entries of this screen answered wrong once
};

struct RunOutcome {
  int answers, right, unanswered;
  Screen results;
  std::vector<RunRecord> records;
};

RunOutcome PlayRun(const kinds::ExerciseKind& kind, Hand hand) {
  auto [backend, dir] = ClassroomMachine();
  CopyGameData(dir);
  testing::KeptRecords sink;
  SetRecordedPupil("נועה", &sink);
  TVARTYP.USERCHOICE = static_cast<std::uint8_t>(kind.digit);
  if (hand == Hand::kKeys)
    backend.Key('1');
  else
    backend.Add(TapOn(kEasyLine.view()));
  Pupil pupil(hand, kind, FileScreens(dir / kinds::FileName(kind, '3'), kind.screen.Lines()));
  backend.pupil = [&pupil] { return pupil.Look(); };
  RunExercise(kind);
  return {TVARTYP.ANSWERNUM, TVARTYP.GOODANSWER, ClassroomRun().unanswered, pupil.results,
          sink.kept};
}

// What a record says of the run, without its length in program time (taps and keys take their
// own time).
auto Played(const RunRecord& r) {
  std::vector<std::tuple<int, std::string, std::string, int, bool, bool>> items;
  for (const ItemRecord& i : r.items)
    items.emplace_back(i.screen, i.shown, i.answer, i.wrong_tries, i.answer_shown, i.solved);
  return std::tuple(r.pupil, r.exercise, r.level, r.kind, r.level_number, r.file, r.file_hash,
                    r.answers, r.right_answers, r.score, r.left_early, r.screens, r.screens_paged,
                    items);
}

std::string KindName(const ::testing::TestParamInfo<kinds::ExerciseKind>& info) {
  return std::string(info.param.keyword == "odd-word-out" ? "OddWordOut" : info.param.keyword);
}

class ClassroomRuns : public ::testing::TestWithParam<kinds::ExerciseKind> {};

TEST_P(ClassroomRuns, TapsAtTheWordsAloneGiveTheResultsAndTheRecordOfTheSameAnswersByKeys) {
  const kinds::ExerciseKind& kind = GetParam();
  const RunOutcome by_keys = PlayRun(kind, Hand::kKeys);
  const RunOutcome by_taps = PlayRun(kind, Hand::kTaps);

  // Screen 1 twice each, screen 2 two right, screen 3 one right; the rest left open.
  const int entries = kind.layout == kinds::Layout::kOddWordOut ? 9 : 5;
  const int answers = 2 * entries + 2 + 1, right = entries + 2 + 1;
  const int unanswered = (entries - 2) + (entries - 1);
  for (const RunOutcome* run : {&by_keys, &by_taps}) {
    SCOPED_TRACE(run == &by_keys ? "by keys" : "by taps");
    EXPECT_EQ(run->answers, answers);
    EXPECT_EQ(run->right, right);
    EXPECT_EQ(run->unanswered, unanswered);
    ASSERT_FALSE(run->results.empty()) << "no results screen";
  }
  EXPECT_TRUE(by_taps.results == by_keys.results) << "the two results screens differ";

  // The pupil's record: the same by taps as by keys, its counts and score those the results
  // screen shows, and its items neither solved nor shown the ones the screen says were left.
  ASSERT_EQ(by_keys.records.size(), 1u);
  ASSERT_EQ(by_taps.records.size(), 1u);
  EXPECT_EQ(Played(by_taps.records[0]), Played(by_keys.records[0]));
  const RunRecord& record = by_taps.records[0];
  EXPECT_EQ(record.answers, answers);
  EXPECT_EQ(record.right_answers, right);
  EXPECT_EQ(record.score, std::lround(100.0 * right / answers));
  EXPECT_TRUE(record.left_early);
  EXPECT_EQ(record.screens, 3);
  EXPECT_EQ(record.screens_paged, 1);
  // Each entry as played: screen 1 one wrong try, then right; screen 2 the first two right;
  // screen 3 the first; the rest open.
  std::vector<std::tuple<int, int, bool>> as_played, expected;
  for (const ItemRecord& i : record.items)
    as_played.emplace_back(i.screen, i.wrong_tries, i.solved);
  for (int screen = 1; screen <= 3; ++screen)
    for (int e = 1; e <= entries; ++e) {
      const int planned = screen == 1 ? entries : screen == 2 ? 2 : 1;
      expected.emplace_back(screen, screen == 1 ? 1 : 0, e <= planned);
    }
  EXPECT_EQ(as_played, expected);
  const auto open = std::count_if(record.items.begin(), record.items.end(),
                                  [](const ItemRecord& i) { return !i.solved && !i.answer_shown; });
  EXPECT_EQ(open, unanswered);

  // The results: the game and its level in the title, the items left open beside the counts,
  // the score as without the mode.
  const Screen& shown = by_taps.results;
  EXPECT_TRUE(FindText(ResultsTitle(kind, kLevelEasy.view()), shown.data()));
  const auto label = FindText(kUnanswered.view(), shown.data());
  const auto number = FindText(std::to_string(unanswered), shown.data());
  ASSERT_TRUE(label && number);
  EXPECT_EQ(label->second, number->second) << "the number stands on the line";
  const long score = std::lround(100.0 * right / answers);
  EXPECT_TRUE(FindText(std::to_string(score), shown.data())) << score;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ClassroomRuns, ::testing::ValuesIn(kinds::kKinds), KindName);

// Each word's target is its cells and four pixels round them; the targets of neighbouring words
// meet between them. Found by the words' pixels, tapped at the edges of their margins.
TEST(ClassroomTargets, EachWordIsATargetOfItsCellsAndAMargin) {
  struct Case {
    std::string name;
    std::string word;     // the word tapped, found on the screen
    bool last = false;    // its last place (the bank's, under the items), else its first
    int dx, dy;           // the tap: from the word's left top cell (dx < 0) or right bottom
    bool hits;
  };
  // Word pairs from tagged lines: items "Ab1".."Ab5", answers "Af1".., distractors "Ad1"...
  const std::vector<Case> cases = {
      {"an item, four left of its first cell", "Ab2", false, -4, 0, true},
      {"an item, five left", "Ab2", false, -5, 0, false},
      {"an item, four above", "Ab2", false, 0, -4, true},
      {"a bank word, four right of its last cell", "Af3", true, 4, 0, true},
      {"a bank word, five right", "Af3", true, 5, 0, false},
      {"a bank word, four above its cells", "Ad1", true, 0, -4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [backend, dir] = ClassroomMachine();
    testing::WriteLines(dir / "TowW3.Txt", testing::TaggedScreen("A").lines());
    TVARTYP.USERCHOICE = '1';
    backend.Key('1');
    const int n = static_cast<int>(c.word.size());
    int before_item = 0, before_slot = 0;
    backend.Add([&] {
      const auto places = FindAllText(c.word);
      ASSERT_FALSE(places.empty());
      const auto [right, top] = c.last ? places.back() : places.front();
      before_item = TVARTYP.TESTDATAPTR;
      before_slot = TVARTYP.BANKDATAPTR;
      const int x = c.dx < 0 ? right - 8 * n + c.dx : c.dx > 0 ? right - 1 + c.dx : right - 4 * n;
      const int y = c.dy < 0 ? top + c.dy : top + 3;
      TapAt({x, y});
    });
    backend.Add([&] {
      const bool moved =
          TVARTYP.TESTDATAPTR != before_item || TVARTYP.BANKDATAPTR != before_slot;
      EXPECT_EQ(moved || TVARTYP.ANSWERNUM > 0, c.hits);
      Push(keys::ESC);
    });
    backend.Add(testing::Key(' '));  // the intermission
    backend.Add(testing::Key(' '));  // the results, after an answer
    backend.Add(testing::Key(' '));
    RunExercise(kinds::Of(kinds::Kind::kPairs));
  }
}

// In the odd word out the targets of two words a blank apart meet in the blank's middle: four
// columns beyond a word's last cell are still its own, the fifth is the next word's.
TEST(ClassroomTargets, OddWordOutWordsMeetInTheBlankBetweenThem) {
  for (const int beyond : {4, 5}) {
    SCOPED_TRACE(beyond);
    auto [backend, dir] = ClassroomMachine();
    testing::WriteLines(dir / "OutW3.Txt", testing::OddWordScreen(1));
    backend.Key('1');
    // Row 3's word 2 (in reading order) ends where word 3's blank begins, on its left.
    const std::string word = testing::RowWord(1, 3, 3);
    backend.Add([&] {
      std::pair<int, int> at{-1, -1};
      for (const auto& p : FindAllText(word))
        if (p.second == LineY(3)) at = p;
      ASSERT_GE(at.first, 0);
      // Word 2 lies to the right of word 3: one blank after word 3's last cell.
      const int right_of_word3 = at.first - 1;
      TapAt({right_of_word3 + beyond, at.second + 3});
    });
    backend.Add([&] {
      EXPECT_EQ(TESTLIB.ROWPTR, 3);
      EXPECT_EQ(TESTLIB.WORDPTR, beyond == 4 ? 3 : 2);
      EXPECT_EQ(TVARTYP.ANSWERNUM, 1) << "the tap answered the row";
      Push(keys::ESC);
    });
    backend.Add(testing::Key(' '));  // the results
    backend.Add(testing::Key(' '));
    RunExercise(kinds::Of(kinds::Kind::kOddWordOut));
  }
}

// The level in the top corner for each level, and the screen of how many at the foot.
TEST(ClassroomScreens, EachScreenShowsItsLevelAndItsNumberOfTheFilesScreens) {
  const struct {
    char menu_key, file_level;
    std::string_view level;
  } cases[] = {{'1', '3', kLevelEasy.view()},
               {'2', '2', kLevelMedium.view()},
               {'3', '1', kLevelHard.view()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menu_key);
    auto [backend, dir] = ClassroomMachine();
    std::vector<std::string> lines;
    for (int s = 1; s <= 3; ++s) {
      const auto screen = testing::OddWordScreen(s);
      lines.insert(lines.end(), screen.begin(), screen.end());
    }
    lines.resize(lines.size() - 10);  // the last screen cut short still counts
    testing::WriteLines(dir / (std::string("OutW") + c.file_level + ".Txt"), lines);
    backend.Key(static_cast<std::uint8_t>(c.menu_key));
    for (int s = 1; s <= 3; ++s)
      backend.Add([&, s] {
        EXPECT_TRUE(FindText(c.level));
        EXPECT_TRUE(FindText(ScreenOf(s, 3))) << s;
        Push(s < 3 ? keys::PGDN : keys::ESC);
      });
    RunExercise(kinds::Of(kinds::Kind::kOddWordOut));
    EXPECT_EQ(backend.Pending(), 0u);
  }
}

// The results' title for every kind at every level: the game's name with single spaces and the
// level, all of it inside the border with a margin (the longest, the odd word out at the medium
// level, among them).
TEST(ClassroomScreens, TheResultsTitleOfEachGameAndLevelStandsInsideTheBorder) {
  constexpr int kInsideLeft = 3, kInsideRight = 316;  // within GRECTANGLE's three lines a side
  constexpr int kMargin = 4;                          // clear pixels between them and the text
  const std::pair<char, std::string_view> levels[] = {
      {'3', kLevelEasy.view()}, {'2', kLevelMedium.view()}, {'1', kLevelHard.view()}};
  for (const kinds::ExerciseKind& kind : kinds::kKinds)
    for (const auto& [file_level, level] : levels) {
      SCOPED_TRACE(std::string(kind.keyword) + " " + file_level);
      auto [backend, dir] = ClassroomMachine();
      ClassroomRunBegins(kind);
      TVARTYP.TESTLEVEL = file_level;
      TVARTYP.ANSWERNUM = 1;
      const std::string title = ResultsTitle(kind, level);
      std::optional<std::pair<int, int>> at;
      backend.Add([&] {
        at = FindText(title);
        Push(keys::ESC);
      });
      for (int i = 0; i < 4; ++i) backend.Add(testing::Key(' '));
      TESTRESULT();
      ASSERT_TRUE(at) << "the title is not shown whole";
      EXPECT_GE(at->first - 8 * static_cast<int>(title.size()), kInsideLeft + kMargin);
      EXPECT_LE(at->first - 1, kInsideRight - kMargin);
    }
}

// After a right answer its word is dimmed in the bank; tapped again it still answers.
TEST(ClassroomScreens, ABankWordUsedForARightAnswerIsDimmedAndStillChosen) {
  auto [backend, dir] = ClassroomMachine();
  testing::WriteLines(dir / "TowW3.Txt", testing::TaggedScreen("A").lines());
  TVARTYP.USERCHOICE = '1';
  backend.Key('1');
  backend.Add(TapOn("Af1", true));  // item 1's answer: right
  backend.Add(testing::Key(' '));   // the prize, cut short
  std::uint8_t used = 0, other = 0;
  backend.Add([&] {
    used = InkOf("Af1", FindAllText("Af1").back());
    other = InkOf("Af2", FindAllText("Af2").back());
    TapOn("Ab2")();
  });
  backend.Add(TapOn("Af1", true));  // the used word for item 2: chosen, and wrong
  backend.Add([] {
    EXPECT_EQ(TVARTYP.ANSWERNUM, 2);
    EXPECT_EQ(TVARTYP.GOODANSWER, 1);
    Push(keys::ESC);
  });
  for (int i = 0; i < 3; ++i) backend.Add(testing::Key(' '));
  RunExercise(kinds::Of(kinds::Kind::kPairs));
  EXPECT_EQ(backend.Pending(), 0u);
  EXPECT_NE(used, other) << "dimmed";
  const std::uint8_t* dac = platform::DacRegisters();
  auto light = [dac](std::uint8_t c) { return dac[3 * c] + dac[3 * c + 1] + dac[3 * c + 2]; };
  EXPECT_LT(light(used), light(other));
}

// Keys and taps that come while an answer is shown (its message, its border run) are dropped:
// the next command is the next one given after it.
TEST(ClassroomScreens, InputGivenDuringAnAnswersFeedbackIsDropped) {
  auto [backend, dir] = ClassroomMachine();
  testing::WriteLines(dir / "TowW3.Txt", testing::TaggedScreen("A").lines());
  TVARTYP.USERCHOICE = '1';
  backend.Key('1');
  backend.on_delay = [](std::uint32_t) {
    if (TVARTYP.ANSWERNUM > 0) return;  // during the first answer's feedback only
    Push(keys::DOWN);
    TapAt({160, 100});
  };
  backend.Add(TapOn("Ad2", true));  // a wrong word for item 1
  backend.Add([&] {
    backend.on_delay = nullptr;
    EXPECT_EQ(TVARTYP.ANSWERNUM, 1);
    EXPECT_FALSE(TapWaiting());
    Push(keys::ESC);
  });
  for (int i = 0; i < 3; ++i) backend.Add(testing::Key(' '));
  RunExercise(kinds::Of(kinds::Kind::kPairs));
  EXPECT_EQ(backend.Pending(), 0u);
  EXPECT_EQ(TVARTYP.TESTDATAPTR, 1) << "no Down was kept before the Esc";
}

// Esc in the level menu: back to the games menu before any file is opened (a missing one would
// show its screen and wait).
TEST(ClassroomScreens, EscInTheLevelMenuEndsTheRunBeforeItsFile) {
  auto [backend, dir] = ClassroomMachine();
  backend.Add(testing::Key(keys::ESC));
  RunExercise(kinds::Of(kinds::Kind::kSentences));
  EXPECT_EQ(backend.Pending(), 0u);
  EXPECT_FALSE(TVARTYP.FILEPTR.IsOpen());
  EXPECT_FALSE(TVARTYP.QUITTEST);
}

TEST(ClassroomScreens, AFilesScreensAreCountedAsARunReadsThem) {
  const struct {
    int lines;
    int screens;
  } cases[] = {{0, 0}, {1, 1}, {28, 1}, {29, 2}, {56, 2}, {57, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    testing::FreshMachine();
    const auto dir = testing::FreshDataDir();
    testing::WriteLines(dir / "TowW3.Txt", std::vector<std::string>(c.lines, "x"));
    TVARTYP.TESTLEVEL = '3';
    EXPECT_EQ(CountTestFileScreens("TowW", kinds::kItemScreen.Lines()), c.screens);
  }
  TVARTYP.TESTLEVEL = '2';
  EXPECT_EQ(CountTestFileScreens("TowW", kinds::kItemScreen.Lines()), 0) << "no such file";
}

// The onset of each answer's clip, in the audio the headless backend rendered: in the classroom
// mode at once; without it after the answer's feedback.
TEST(ClassroomClips, EachAnswersClipStartsWithin150MsOfTheAnswer) {
  const struct {
    std::string name;
    bool classroom, odd_word_out, right;
    double from_ms, to_ms;  // where the onset must fall after the answer
  } cases[] = {
      {"a right answer", true, false, true, 0, 150},
      {"a wrong answer", true, false, false, 0, 150},
      {"a right odd word", true, true, true, 0, 150},
      {"a wrong odd word", true, true, false, 0, 150},
      {"without the mode, a wrong answer's clip after its message", false, false, false, 1000,
       1150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ResetProgramState();
    platform::HeadlessOptions options;
    options.keep_audio = true;
    options.script = "wait 100000\n";  // the prize's looks for input find none
    ASSERT_FALSE(platform::InstallHeadlessBackend(options).has_value());
    const auto dir = testing::FreshDataDir();
    for (int clip = 2; clip <= 6; ++clip)
      std::ofstream(dir / ("vt" + std::to_string(clip) + ".dts"), std::ios::binary)
          << std::string(54 * 128, '\x0F');
    INITGRAPHSCREEN();
    KOLVAR.SWRM = '1';
    SetClassroomMode(c.classroom);
    platform::Delay(500);  // the answer at a time of its own
    TVARTYP.TESTDATA[1].FITWORD = "x";
    TVARTYP.BANKDATA[1].WRD = c.right ? "x" : "y";
    TESTLIB.OUTROWS[1].BASEWORD = "e d c b a";  // word 1, the rightmost, is "a"
    TESTLIB.OUTROWS[1].FITWORD = c.right ? "a" : "b";
    const std::uint64_t answer_ns = platform::ProgramTimeNs();
    if (c.odd_word_out)
      OUTWORDANSWER();
    else
      CHECKANSWER();
    const std::vector<std::int16_t> audio = platform::HeadlessAudio();
    const auto from = static_cast<std::size_t>(answer_ns * platform::AUDIO_RATE / 1000000000u);
    std::size_t onset = from;
    while (onset < audio.size() && audio[onset] == 0) ++onset;
    ASSERT_LT(onset, audio.size()) << "no clip was heard";
    const double ms = (onset - from) * 1000.0 / platform::AUDIO_RATE;
    EXPECT_GE(ms, c.from_ms);
    EXPECT_LE(ms, c.to_ms);
    EXPECT_EQ(KOLVAR.IDBR >= 2 && KOLVAR.IDBR <= 5, c.right) << "praise, or try again (6)";
    platform::FreeMem(KOLVAR.BUF1, KOL_BUFFER_BYTES);
    KOLVAR.BUF1 = nullptr;
  }
  platform::ResetProgramState();
}

}  // namespace
}  // namespace milim
