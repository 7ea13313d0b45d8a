// Where the game reads its files: --data-dir as given; else the current folder when it holds
// the game's files; else the installed data folder; else a message naming the folders tried
// and a screen saying so, with exit code 5.
#include "app/data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/cli_support.h"
#include "support/menu_keys.h"

namespace milim::app {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

TEST(DataFolder, GivenThenCurrentThenInstalledThenNone) {
  const fs::path root = testing::FreshDir(false);
  const fs::path given = root / "given", current = root / "current", installed = root / "installed";
  fs::create_directories(given);
  fs::create_directories(current);
  fs::create_directories(installed);
  struct Case {
    const char* what;
    std::function<void()> make;  // what the current and the installed folder hold
    bool with_given, with_installed;
    std::optional<fs::path> chosen;
  };
  const std::vector<Case> cases = {
      {"an empty --data-dir is taken as it is", [&] { Touch(current / "Tavit.scr"); }, true, true,
       given},
      {"the title picture", [&] { Touch(current / "Tavit.scr"); }, false, true, current},
      {"a teacher's exercise file in another case", [&] { Touch(current / "towW3.TXT"); }, false,
       true, current},
      {"other files, a folder of the title's name: the installed data",
       [&] {
         Touch(current / "notes.txt");
         Touch(current / "TowW4.Txt");
         fs::create_directories(current / "Tavit.scr");
         Touch(installed / "Tavit.scr");
       },
       false, true, installed},
      {"nowhere", [&] { Touch(installed / "readme"); }, false, true, std::nullopt},
      {"the program's place unknown", [] {}, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& dir : {current, installed}) {
      fs::remove_all(dir);
      fs::create_directories(dir);
    }
    c.make();
    DataFolderSearch search;
    if (c.with_given) search.given = given;
    search.current = current;
    if (c.with_installed) search.installed = installed;
    const DataFolderChoice choice = ChooseDataFolder(search);
    EXPECT_EQ(choice.folder, c.chosen);
    if (c.with_given) {
      EXPECT_TRUE(choice.tried.empty());
      continue;
    }
    std::vector<std::string> tried = {current.string()};
    if (c.with_installed && c.chosen != current) tried.push_back(installed.string());
    EXPECT_EQ(choice.tried, tried);
    if (!c.chosen) {
      const std::string message = NoDataMessage(choice.tried);
      for (const std::string& folder : tried)
        EXPECT_NE(message.find(folder), std::string::npos) << message;
      EXPECT_NE(message.find("--data-dir"), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
  fs::remove_all(root);
}

// Started in a folder without the game's files, the built program (which has no installed data
// beside it) says so on standard error and on its screen, and ends with code 5 however the
// screen is left: by a key, or by a script that runs out.
TEST(DataFolder, WithoutDataTheProgramSaysSoAndEndsWithCode5) {
  const fs::path dir = testing::FreshDir(false);
  for (const char* script : {"shot nodata.png\nkey Space\n", "shot nodata.png\n"}) {
    SCOPED_TRACE(script);
    std::ofstream(dir / "run.script") << script;
    const testing::RunResult r = testing::RunMilim(dir, "--headless --script run.script");
    EXPECT_EQ(r.exit_code, EXIT_NO_DATA) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("the current folder (" + fs::canonical(dir).string() + ")"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("share/games/milim"), std::string::npos) << r.err;

    // The frame, and two lines of text centred on the screen, one above the other.
    testing::Shot shot;
    ASSERT_TRUE(testing::ReadIndexedPng(dir / "nodata.png", shot));
    EXPECT_EQ(shot.At(0, 0), 147);
    for (const auto& [colour, top] : {std::pair<std::uint8_t, int>{145, 88}, {142, 104}}) {
      EXPECT_EQ(shot.Count(0, 0, 319, 199, colour), shot.Count(0, top, 319, top + 7, colour))
          << "colour " << int(colour) << " outside its line";
      int left = 320, right = -1;
      for (int y = top; y < top + 8; ++y)
        for (int x = 0; x < 320; ++x)
          if (shot.At(x, y) == colour) left = std::min(left, x), right = std::max(right, x);
      EXPECT_GT(right - left, 100) << "colour " << int(colour);
      EXPECT_LE(std::abs((left + right) / 2 - 160), 8) << "colour " << int(colour);
    }
  }
  fs::remove_all(dir);
}

// A folder that holds the game's files is read without --data-dir: the title shot is the one
// the same folder gives when named with --data-dir.
TEST(DataFolder, TheCurrentFolderWithTheFilesIsReadWithoutDataDir) {
  const fs::path dir = testing::FreshDir(true);
  std::ofstream(dir / "run.script")
      << "shot title.png\nkey Space Space " + testing::ExitMenuKey() + "\n";
  const testing::RunResult found = testing::RunMilim(dir, "--headless --script run.script");
  ASSERT_EQ(found.exit_code, EXIT_ENDED) << found.err;
  fs::rename(dir / "title.png", dir / "found.png");
  const testing::RunResult named = testing::RunMilim(dir, "--headless --script run.script --data-dir .");
  ASSERT_EQ(named.exit_code, EXIT_ENDED) << named.err;
  testing::Shot a, b;
  ASSERT_TRUE(testing::ReadIndexedPng(dir / "found.png", a));
  ASSERT_TRUE(testing::ReadIndexedPng(dir / "title.png", b));
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_GT(std::count_if(a.pixels.begin(), a.pixels.end(), [](std::uint8_t c) { return c != 1; }),
            10000)
      << "the title picture is missing";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace milim::app
