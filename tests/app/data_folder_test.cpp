// Where the game reads its files: the folder --data-dir names when it holds any of the game's
// files; else the current folder when it holds a built exercise file; else the installed data
// folder, which also gives what the chosen folder lacks; else a message naming the folders
// tried and a screen saying so, with exit code 5. A run whose files do not all come from the
// folder --data-dir names or from the installed data says where they come from.
#include "app/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/cli_support.h"
#include "platform/cp862.h"
#include "platform/platform.h"
#include "support/menu_keys.h"

namespace milim::app {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(MILIM_SOURCE_DIR) / "data";

void Touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}
// An exercise file as milim-author builds it, under `name`.
void Built(const fs::path& dir, const std::string& name) {
  fs::create_directories(dir);
  fs::copy_file(kData / "TowW3.Txt", dir / name);
}
// A teacher's source, named as the guide names it.
void Source(const fs::path& dir, const std::string& name) {
  fs::create_directories(dir);
  fs::copy_file(fs::path(MILIM_SOURCE_DIR) / "content/exercises/NegaW3.txt", dir / name);
}
void AllData(const fs::path& dir) {
  fs::create_directories(dir);
  for (const auto& f : fs::directory_iterator(kData)) fs::copy_file(f.path(), dir / f.path().filename());
}

// The superuser lists any folder: `f` runs with an ordinary user's rights, so that a folder's
// permissions bind as they do for a pupil.
template <class F>
auto AsOrdinaryUser(F f) {
  const bool root = ::geteuid() == 0;
  if (root) {
    EXPECT_EQ(::setegid(65534), 0);
    EXPECT_EQ(::seteuid(65534), 0);
  }
  auto result = f();
  if (root) {
    EXPECT_EQ(::seteuid(0), 0);
    EXPECT_EQ(::setegid(0), 0);
  }
  return result;
}

TEST(DataFolder, TheGamesFilesAreTheFilesOfItsData) {
  std::set<std::string> listed, in_data;
  for (const std::string& name : GameFileNames()) listed.insert(name);
  // Beside them stand the authoring tool's lists, installed with the data for milim-author.
  for (const char* list : {"hspell-unknown.txt", "allowed-giveaways.txt"}) listed.insert(list);
  for (const auto& f : fs::directory_iterator(kData)) in_data.insert(f.path().filename().string());
  EXPECT_EQ(listed, in_data);
}

enum class Where { kNone, kGiven, kCurrent, kInstalled };

// How a case searches: with --data-dir, without a current folder (the browser's start), without
// an installed data folder (the program's place unknown), in a current folder that may be
// entered but not listed (chmod 311), started in the installed data folder itself.
enum Search : unsigned {
  kPlain = 0,
  kGiven = 1,
  kNoCurrent = 2,
  kNoInstalled = 4,
  kUnlisted = 8,
  kInInstalled = 16,
};

TEST(DataFolder, GivenThenCurrentThenInstalledThenNone) {
  const fs::path root = testing::FreshDir(false);
  const fs::path given = root / "given", current = root / "current", installed = root / "installed";
  struct Case {
    const char* what;
    std::function<void()> make;  // what the folders hold
    Where chosen;
    bool fallback;  // the installed data behind the chosen folder
    bool mixed;     // ... giving some of its files
    bool told;
    std::size_t sources;
    unsigned search;
  };
  const std::vector<Case> cases = {
      {"--data-dir: an empty folder", [&] { AllData(installed); }, Where::kNone, false, false,
       false, 0, kGiven},
      {"--data-dir: a pipe in an exercise file's place, a folder in the title's",
       [&] {
         ASSERT_EQ(::mkfifo((given / "TowW3.Txt").c_str(), 0600), 0);
         fs::create_directories(given / "Tavit.scr");
         AllData(installed);
       },
       Where::kNone, false, false, false, 0, kGiven},
      {"--data-dir: a teacher's source alone", [&] { Source(given, "NegaW3.txt"); }, Where::kNone,
       false, false, false, 1, kGiven},
      {"--data-dir: the title picture alone, the rest installed",
       [&] {
         Touch(given / "Tavit.scr");
         AllData(installed);
       },
       Where::kGiven, true, true, true, 0, kGiven},
      {"--data-dir: every file",
       [&] {
         AllData(given);
         AllData(installed);
       },
       Where::kGiven, true, false, false, 0, kGiven},
      {"--data-dir: a damaged exercise file, nothing installed",
       [&] { testing::WriteAll(given / "TowW3.Txt", std::string(100, '\0')); }, Where::kGiven,
       false, false, false, 0, kGiven | kNoInstalled},
      {"a built exercise file in another case, the rest installed",
       [&] {
         Built(current, "towW3.TXT");
         AllData(installed);
       },
       Where::kCurrent, true, true, true, 0, kPlain},
      {"every file, nothing lent by the installed data",
       [&] {
         AllData(current);
         AllData(installed);
       },
       Where::kCurrent, true, false, true, 0, kPlain},
      {"a teacher's source",
       [&] {
         Source(current, "NegaW3.txt");
         AllData(installed);
       },
       Where::kInstalled, false, false, false, 1, kPlain},
      {"the title picture alone",
       [&] {
         Touch(current / "Tavit.scr");
         AllData(installed);
       },
       Where::kInstalled, false, false, false, 0, kPlain},
      {"other files, a folder, a pipe and zeros in exercise files' places",
       [&] {
         Touch(current / "notes.txt");
         Built(current, "TowW4.Txt");
         fs::create_directories(current / "OutW1.Txt");
         ASSERT_EQ(::mkfifo((current / "CompS1.Txt").c_str(), 0600), 0);
         testing::WriteAll(current / "SameW2.Txt", std::string(100, '\0'));
         AllData(installed);
       },
       Where::kInstalled, false, false, false, 0, kPlain},
      {"entered but not listed, the files by their own names",
       [&] {
         AllData(current);
         AllData(installed);
       },
       Where::kCurrent, true, false, true, 0, kUnlisted},
      {"entered but not listed, a file in another case is not seen",
       [&] {
         Built(current, "towW3.TXT");
         AllData(installed);
       },
       Where::kInstalled, false, false, false, 0, kUnlisted},
      {"started in the installed data folder", [&] { AllData(installed); }, Where::kCurrent, false,
       false, false, 0, kInInstalled},
      {"nowhere", [&] { Touch(installed / "readme"); }, Where::kNone, false, false, false, 0,
       kPlain},
      {"the program's place unknown", [&] { Touch(current / "Tavit.scr"); }, Where::kNone, false,
       false, false, 0, kNoInstalled},
      {"no current folder (the browser's start)", [&] { AllData(installed); }, Where::kInstalled,
       false, false, false, 0, kNoCurrent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& dir : {given, current, installed}) {
      if (fs::exists(dir)) fs::permissions(dir, fs::perms::owner_all);
      fs::remove_all(dir);
      fs::create_directories(dir);
    }
    c.make();
    if (c.search & kUnlisted) fs::permissions(current, static_cast<fs::perms>(0311));
    platform::SetDataDir(".");  // forgets the folders' names read for the case before
    const fs::path here = (c.search & kInInstalled) ? installed : current;
    DataFolderSearch search;
    if (c.search & kGiven) search.given = given;
    search.current = (c.search & kNoCurrent) ? std::nullopt : std::optional(here);
    if (!(c.search & kNoInstalled)) search.installed = installed;
    const DataFolderChoice choice = AsOrdinaryUser([&] { return ChooseDataFolder(search); });

    const std::optional<fs::path> want =
        c.chosen == Where::kGiven       ? std::optional(given)
        : c.chosen == Where::kCurrent   ? std::optional(here)
        : c.chosen == Where::kInstalled ? std::optional(installed)
                                        : std::nullopt;
    EXPECT_EQ(choice.folder, want);
    EXPECT_EQ(choice.fallback, c.fallback ? std::optional(installed) : std::nullopt);
    EXPECT_EQ(choice.mixed, c.mixed);
    EXPECT_EQ(choice.told, c.told);
    EXPECT_EQ(choice.sources.size(), c.sources);
    std::vector<std::string> tried;
    if (c.search & kGiven) {
      tried = {given.string()};
    } else {
      if (!(c.search & kNoCurrent)) tried.push_back(here.string());
      if (!(c.search & kNoInstalled) && c.chosen != Where::kCurrent)
        tried.push_back(installed.string());
    }
    EXPECT_EQ(choice.tried, tried);
    if (!choice.folder) {
      const std::string message = NoDataMessage(choice.tried);
      for (const std::string& folder : tried)
        EXPECT_NE(message.find(folder), std::string::npos) << message;
      EXPECT_NE(message.find("--data-dir"), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    if (choice.told) {
      const std::string message = WhereMessage(choice);
      EXPECT_NE(message.find(want->string()), std::string::npos) << message;
      EXPECT_EQ(message.find(installed.string()) != std::string::npos, c.mixed) << message;
    }
    if (c.sources > 0) {
      const std::string message = SourcesMessage(choice);
      EXPECT_NE(message.find("NegaW3.txt"), std::string::npos) << message;
      EXPECT_NE(message.find("milim-author build SOURCE GAMEFILE"), std::string::npos) << message;
    }
    fs::permissions(current, fs::perms::owner_all);
  }
  fs::remove_all(root);
}

// The menu's note: what comes from the folder, then the folder as the game draws it (code page
// 862, Hebrew words in display order, the end of a long path kept).
TEST(DataFolder, TheNoteNamesTheFolderAsTheGameDrawsIt) {
  struct Case {
    const char* what;
    fs::path folder;
    bool mixed;
    std::string first, second;
  };
  const std::string all = std::string("הייקיתהמ קחשמה יצבוק"_cp862.view());
  const std::string part = std::string("הייקיתהמ קחשמה יצבוקמ קלח"_cp862.view());
  const Case cases[] = {
      {"a Latin path", "/home/dana/exercises", false, all, "/home/dana/exercises"},
      {"Hebrew words", "/home/מורה/תרגילים שלי/a1", true, part,
       "/home/" + std::string("הרומ"_cp862.view()) + "/" +
           std::string("ילש םיליגרת"_cp862.view()) + "/a1"},
      {"longer than the line", "/srv/school/classes/2024/grade-two/words/easy", false, all,
       "..ol/classes/2024/grade-two/words/easy"},
      {"a character the code page lacks", "/tmp/caf\xC3\xA9", false, all, "/tmp/caf?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataFolderChoice choice;
    choice.folder = choice.folder_path = c.folder;
    choice.mixed = choice.told = c.mixed;
    const std::vector<std::string> note = WhereNote(choice);
    ASSERT_EQ(note.size(), 2u);
    EXPECT_EQ(note[0], c.first);
    EXPECT_EQ(note[1], c.second);
  }
}

// Started in a folder without the game's files, or given a folder that holds none of them, the
// built program (which has no installed data beside it) says so on standard error, naming the
// folders it looked in, and on its screen, and ends with code 5 however the screen is left: by a
// key, or by a script that runs out.
TEST(DataFolder, WithoutDataTheProgramSaysSoAndEndsWithCode5) {
  const fs::path dir = testing::FreshDir(false);
  fs::create_directories(dir / "empty");
  const std::string current = "the current folder (" + fs::canonical(dir).string() + ")";
  struct Case {
    std::string args;
    std::vector<std::string> named;
  };
  const Case cases[] = {
      {"", {current, "share/games/milim"}},
      {"--data-dir empty", {"not in empty;"}},
      {"--data-dir /dev", {"not in /dev;"}},
      {"--data-dir /proc/self", {"not in /proc/self;"}},
  };
  for (const Case& c : cases) {
    for (const char* script : {"shot nodata.png\nkey Space\n", "shot nodata.png\n"}) {
      SCOPED_TRACE(c.args + " with " + script);
      std::ofstream(dir / "run.script") << script;
      const testing::RunResult r =
          testing::RunMilim(dir, "--headless --script run.script " + c.args);
      EXPECT_EQ(r.exit_code, EXIT_NO_DATA) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      for (const std::string& named : c.named)
        EXPECT_NE(r.err.find(named), std::string::npos) << r.err;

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
      fs::remove(dir / "nodata.png");
    }
  }
  fs::remove_all(dir);
}

// The grey pixels of the menu's note, under its credit.
int NotePixels(const testing::Shot& menu) {
  return menu.Count(3, 180, 316, 196, 7);
}

// A folder that holds the game's files is read without --data-dir, and the run says so: its
// screens are those the same folder gives when named with --data-dir, but for the menu's note
// of the folder it plays from, which standard error gives too. Named, the menu has no note.
TEST(DataFolder, TheCurrentFolderWithTheFilesIsReadWithoutDataDirAndSaidSo) {
  const fs::path dir = testing::FreshDir(true);
  std::ofstream(dir / "run.script")
      << "shot title.png\nkey Space Space\nshot menu.png\nkey " + testing::ExitMenuKey() + "\n";
  const testing::RunResult found = testing::RunMilim(dir, "--headless --script run.script");
  ASSERT_EQ(found.exit_code, EXIT_ENDED) << found.err;
  EXPECT_EQ(found.err, "milim: playing the game's files in the current folder (" +
                           fs::canonical(dir).string() + ")\n");
  fs::rename(dir / "title.png", dir / "found.png");
  fs::rename(dir / "menu.png", dir / "found-menu.png");
  const testing::RunResult named =
      testing::RunMilim(dir, "--headless --script run.script --data-dir .");
  ASSERT_EQ(named.exit_code, EXIT_ENDED) << named.err;
  EXPECT_EQ(named.err, "");
  testing::Shot a, b, menu_found, menu_named;
  ASSERT_TRUE(testing::ReadIndexedPng(dir / "found.png", a));
  ASSERT_TRUE(testing::ReadIndexedPng(dir / "title.png", b));
  ASSERT_TRUE(testing::ReadIndexedPng(dir / "found-menu.png", menu_found));
  ASSERT_TRUE(testing::ReadIndexedPng(dir / "menu.png", menu_named));
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_GT(std::count_if(a.pixels.begin(), a.pixels.end(), [](std::uint8_t c) { return c != 1; }),
            10000)
      << "the title picture is missing";
  EXPECT_EQ(NotePixels(menu_named), 0);
  EXPECT_GT(NotePixels(menu_found), 200) << "no note of the folder";
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(menu_found.At(x, y), menu_named.At(x, y)) << "above the note, at " << x << "," << y;
  fs::remove_all(dir);
}

// A current folder that may be entered but not listed (chmod 311) still gives the game's files
// by their names: the game plays there (run as an ordinary user, whom the permissions bind).
TEST(DataFolder, AFolderThatCanBeEnteredButNotListedIsPlayed) {
  const fs::path dir = testing::FreshDir(true);
  fs::create_directories(dir / "out");
  fs::permissions(dir / "out", fs::perms::all);
  std::ofstream(dir / "run.script")
      << "shot out/title.png\nkey Space Space 1 1\nshot out/pairs.png\nkey Esc Space\nkey " +
             testing::ExitMenuKey() + "\n";
  fs::permissions(dir, static_cast<fs::perms>(0311));
  const std::string as_user =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const std::string command = "cd " + testing::Quote(dir.string()) + " && " + as_user +
                              testing::Quote(testing::MilimBinary().string()) +
                              " --headless --script run.script --seed 1 2>&1";
  std::string output;
  const int status = [&] {
    std::FILE* p = ::popen(command.c_str(), "r");
    char buf[512];
    while (std::fgets(buf, sizeof buf, p) != nullptr) output += buf;
    return ::pclose(p);
  }();
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), EXIT_ENDED) << output;
  EXPECT_NE(output.find("playing the game's files in the current folder"), std::string::npos)
      << output;
  testing::Shot title, pairs;
  ASSERT_TRUE(testing::ReadIndexedPng(dir / "out/title.png", title));
  ASSERT_TRUE(testing::ReadIndexedPng(dir / "out/pairs.png", pairs));
  EXPECT_GT(std::count_if(title.pixels.begin(), title.pixels.end(),
                          [](std::uint8_t c) { return c != 1; }),
            10000)
      << "the title picture is missing";
  EXPECT_GT(pairs.Count(3, 20, 316, 120, 133), 50) << "no items of the exercise";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace milim::app
