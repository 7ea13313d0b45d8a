// `milim --headless --classroom`: the mode as the command line turns it on and a script plays it.
// A screen of word pairs answered by `point` and `click` at the words' places alone ends with the
// results the same answers give by keys; Esc in the level menu brings the games menu back; leaving
// asks once.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "platform/cp862.h"
#include "support/menu_keys.h"
#include "support/screen.h"

namespace milim::testing {
namespace {

class ClassroomRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestDir();
    for (const auto& f :
         std::filesystem::directory_iterator(std::filesystem::path(MILIM_SOURCE_DIR) / "data"))
      std::filesystem::copy_file(f.path(), dir_ / f.path().filename());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  RunResult RunScript(const std::string& script) {
    std::ofstream(dir_ / "run.script") << script;
    return RunMilim(dir_, "--headless --classroom --script run.script --data-dir . --seed 3 "
                          "--sound off");
  }
  std::vector<std::uint8_t> Frame(const std::string& name) {
    const auto shot = ReadShot(dir_ / name);
    EXPECT_TRUE(shot.has_value()) << name;
    return shot.value_or(std::vector<std::uint8_t>(320 * 200, 0));
  }

  std::filesystem::path dir_;
};

// The pointer put off every line first: the title's click leaves the games menu's arrow alone.
const std::string kToTheMenu = "point 10 10\nclick\nclick\n";

// The word pairs of one screen, the easy level: items Ab1..Ab5 with the answers Af1..Af5, and
// four more words for the bank.
void WritePairs(const std::filesystem::path& file) {
  std::string text;
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    text += "Ab" + n + "\r\n;\r\nAf" + n + "\r\n;\r\n";
  }
  for (int d = 1; d <= 4; ++d) text += "Ad" + std::to_string(d) + "\r\n;\r\n";
  WriteAll(file, text);
}

std::string PointAt(std::pair<int, int> p) {
  return "point " + std::to_string(p.first) + " " + std::to_string(p.second) + "\n";
}

TEST_F(ClassroomRun, AScreenAnsweredByClicksAtTheWordsEndsAsByKeys) {
  WritePairs(dir_ / "TowW3.Txt");
  // The screen as it first shows (the same in every run of this seed), where each word stands.
  const std::string to_screen = kToTheMenu + "key 1\nkey 1\n";
  EXPECT_EQ(RunScript(to_screen + "shot screen.png\n").exit_code, 3);
  const std::vector<std::uint8_t> screen = Frame("screen.png");
  std::map<std::string, std::pair<int, int>> place;  // the word's right end and top row
  std::map<std::string, int> slot;                    // the answers' bank slots, in reading order
  for (int i = 1; i <= 5; ++i) {
    for (const std::string& word : {"Ab" + std::to_string(i), "Af" + std::to_string(i)}) {
      const auto at = FindText(word, screen.data());
      ASSERT_TRUE(at.has_value()) << word;
      place[word] = *at;
    }
  }
  // Reading order: the bank's rows top to bottom, each from the right.
  std::vector<std::pair<int, int>> bank;
  for (int i = 1; i <= 5; ++i) bank.push_back(place["Af" + std::to_string(i)]);
  for (const char* d : {"Ad1", "Ad2", "Ad3", "Ad4"}) {
    const auto at = FindText(d, screen.data());
    ASSERT_TRUE(at.has_value()) << d;
    bank.push_back(*at);
  }
  for (int i = 1; i <= 5; ++i) {
    const auto me = place["Af" + std::to_string(i)];
    int before = 0;
    for (const auto& other : bank)
      before += other.second < me.second || (other.second == me.second && other.first > me.first);
    slot["Af" + std::to_string(i)] = before + 1;
  }

  // Each item with its answer, and the prize cut short; then the intermission, the results, the
  // intermission, and out of the game.
  std::string by_keys = to_screen, by_clicks = to_screen;
  int at_slot = 1;
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    if (i > 1) by_keys += "key Down\n";
    for (; at_slot != slot["Af" + n]; at_slot = at_slot % 9 + 1) by_keys += "key Left\n";
    by_keys += "key Enter\nkey Space\n";
    by_clicks += PointAt(TextMiddle("Ab" + n, place["Ab" + n])) + "click\n" +
                 PointAt(TextMiddle("Af" + n, place["Af" + n])) + "click\nclick\n";
  }
  const std::string end = "shot results.png\n";
  by_keys += "key Space\n" + end + "key Space\nkey Space\nkey Esc\nkey Enter\n";
  by_clicks += "click\n" + end + "click\nclick\nkey Esc\nkey Enter\n";

  ASSERT_EQ(RunScript(by_keys).exit_code, 0);
  const std::vector<std::uint8_t> keys_results = Frame("results.png");
  ASSERT_EQ(RunScript(by_clicks).exit_code, 0);
  const std::vector<std::uint8_t> clicks_results = Frame("results.png");
  EXPECT_TRUE(clicks_results == keys_results) << "the two results screens differ";
  // Five answers, all right, none left open.
  EXPECT_TRUE(FindText("100", clicks_results.data())) << "the score";
  EXPECT_EQ(FindAllText("5", clicks_results.data()).size(), 2u) << "answers, right ones";
}

TEST_F(ClassroomRun, EscInTheLevelMenuGoesBackAndLeavingAsksOnce) {
  const int exit_line_y = 55 + 16 * (kMenuLines - 1);
  const RunResult r = RunScript(kToTheMenu +
                                "shot menu.png\n"
                                "point 200 59\nclick        # word pairs\n"
                                "key Esc      # in the level menu\n"
                                "shot back.png\n"
                                "point 200 " + std::to_string(exit_line_y + 3) +
                                "\nclick        # the exit line\n"
                                "shot asked.png\n"
                                "key Esc      # no\n"
                                "shot stayed.png\n"
                                "key Esc\n"
                                "key Enter    # yes\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::uint8_t> menu = Frame("menu.png");
  EXPECT_TRUE(Frame("back.png") == menu) << "the games menu again";
  EXPECT_TRUE(Frame("stayed.png") == menu) << "the games menu again";
  constexpr auto kLeave = "?קחשמהמ תאצל"_cp862;  // "leave the game?"
  EXPECT_TRUE(FindText(kLeave.view(), Frame("asked.png").data())) << "the question";
  EXPECT_FALSE(FindText(kLeave.view(), menu.data()));
}

}  // namespace
}  // namespace milim::testing
