// Options that change what a run shows, seen in the shots of headless runs of the built game:
// the screens of an exercise in a random order.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/cli_support.h"

namespace milim::testing {
namespace {

class ScreenOptions : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = FreshDir(true); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the script headless with `options`; the shots it asked for are read back by name.
  void Run(const std::string& script, const std::string& options) {
    std::ofstream(dir_ / "run.script") << script;
    const RunResult r =
        RunMilim(dir_, "--headless --script run.script --data-dir . --sound off " + options);
    EXPECT_EQ(r.exit_code, 0) << options << "\n" << r.err;
  }
  Shot Load(const std::string& name) {
    Shot s;
    EXPECT_TRUE(ReadIndexedPng(dir_ / name, s)) << name;
    return s;
  }

  std::filesystem::path dir_;
};

// The pixels of the five items of a word-pairs screen (the bank below them is shuffled anew
// on every screen, whatever the order of the screens).
std::vector<std::uint8_t> Items(const Shot& s) {
  std::vector<std::uint8_t> items;
  for (int y = 25; y < 105; ++y)
    for (int x = 170; x < 320; ++x) items.push_back(s.At(x, y));
  return items;
}

TEST_F(ScreenOptions, ShuffleStartsOnScreensTheSeedChoosesAndRepeatsWithTheSeed) {
  const std::string script =
      "key Space\nkey Space\nkey 1\nkey 1\nshot first.png\nkey Esc\nkey Space\nkey 6\n";
  Run(script, "--seed 1");
  const auto file_order = Items(Load("first.png"));
  std::set<std::vector<std::uint8_t>> firsts;
  for (const char* seed : {"1", "2", "3", "4", "5"}) {
    SCOPED_TRACE(seed);
    Run(script, std::string("--shuffle --seed ") + seed);
    const auto first = Items(Load("first.png"));
    Run(script, std::string("--shuffle --seed ") + seed);
    EXPECT_EQ(Items(Load("first.png")), first) << "the same seed, the same order";
    firsts.insert(first);
  }
  firsts.insert(file_order);
  EXPECT_GE(firsts.size(), 3u) << "the first screen follows the seed";
}

}  // namespace
}  // namespace milim::testing
