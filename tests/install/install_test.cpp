// `cmake --install` into a temporary DESTDIR: the programs, the data, the desktop entry, the
// icons, the metainfo, the man pages, the guides, the changelog and the copyright file; an
// install under another prefix; and the installed game, which finds its own data from any
// folder, says so when it is missing, and opens a window of the class its desktop entry names.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <tuple>

#include "install/install_support.h"
#include "png_io.h"
#include "support/menu_keys.h"
#include "support/shell_commands.h"

namespace milim::install_test {
namespace {

constexpr const char* APP_ID = "io.github.milim.Milim";
const fs::path SOURCE = MILIM_SOURCE_DIR;

class InstalledTree : public ::testing::Test {
 protected:
  void SetUp() override {
    const Result r = InstallTo(dest_.path(), "/usr");
    ASSERT_EQ(r.code, 0) << r.output;
    root_ = dest_.path() / "usr";
  }
  fs::path Game() const { return GamesDir(root_) / "milim"; }
  fs::path Desktop() const {
    return root_ / "share/applications" / (std::string(APP_ID) + ".desktop");
  }
  fs::path Metainfo() const {
    return root_ / "share/metainfo" / (std::string(APP_ID) + ".metainfo.xml");
  }
  std::string Unzipped(const fs::path& gz) const {
    EXPECT_TRUE(fs::exists(gz)) << gz;
    return Shell("gzip -dc " + Quote(gz.string())).output;
  }
  std::string ManPage(const std::string& program) const {
    return Unzipped(root_ / "share/man/man6" / (program + ".6.gz"));
  }

  TempDir dest_{"milim_install"};
  fs::path root_;
};

TEST_F(InstalledTree, HoldsTheProgramsTheDataAndTheDesktopFiles) {
  for (const std::string& program : InstalledPrograms()) {
    const fs::path p = GamesDir(root_) / program;
    ASSERT_TRUE(fs::exists(p)) << p;
    EXPECT_NE(fs::status(p).permissions() & fs::perms::others_exec, fs::perms::none) << p;
  }

  // Every file of data/, byte for byte, and nothing else.
  std::set<std::string> source_files, installed_files;
  for (const auto& e : fs::directory_iterator(SOURCE / "data"))
    if (e.is_regular_file()) source_files.insert(e.path().filename().string());
  for (const auto& e : fs::directory_iterator(GameDataDir(root_)))
    installed_files.insert(e.path().filename().string());
  EXPECT_EQ(installed_files, source_files);
  for (const std::string& name : source_files)
    EXPECT_EQ(ReadText(GameDataDir(root_) / name), ReadText(SOURCE / "data" / name)) << name;
  EXPECT_TRUE(source_files.count("vt6.dts"));

  for (int size : {64, 128}) {
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    const fs::path icon =
        root_ / "share/icons/hicolor" / dir / "apps" / (std::string(APP_ID) + ".png");
    EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
  }
  EXPECT_TRUE(fs::exists(Desktop()));
  EXPECT_TRUE(fs::exists(Metainfo()));
  for (const char* guide :
       {"players.md", "players.he.md", "teachers.md", "teachers.he.md", "authoring.md"})
    EXPECT_TRUE(fs::exists(root_ / "share/doc/milim" / guide)) << guide;
  // Every picture a teacher's guide shows is installed beside it.
  for (const char* guide : {"teachers.md", "teachers.he.md"}) {
    const std::string text = ReadText(SOURCE / "docs" / guide);
    int pictures = 0;
    for (std::size_t at = text.find("](images/"); at != std::string::npos;
         at = text.find("](images/", at + 1), ++pictures) {
      const std::string picture = text.substr(at + 2, text.find(')', at) - at - 2);
      EXPECT_EQ(ReadText(root_ / "share/doc/milim" / picture), ReadText(SOURCE / "docs" / picture))
          << guide << ": " << picture;
    }
    EXPECT_GT(pictures, 0) << guide;
  }
  EXPECT_FALSE(fs::exists(root_ / "share/doc/milim/performance.md")) << "notes for developers";
  EXPECT_FALSE(fs::exists(root_ / "bin")) << "the programs belong in games/";
}

// The changelog in Debian's format, its latest entry for this version; the copyright file in
// the machine-readable format, under the GPL version 3 or later as Debian ships its text.
TEST_F(InstalledTree, ChangelogAndCopyrightFileAreDebians) {
  const std::string changelog = Unzipped(root_ / "share/doc/milim/changelog.gz");
  EXPECT_EQ(changelog.rfind("milim (" MILIM_VERSION_TEXT ") ", 0), 0u) << changelog;
  if (HaveProgram("dpkg-parsechangelog")) {
    const fs::path plain = dest_.path() / "changelog";
    std::ofstream(plain) << changelog;
    const Result r = Shell("dpkg-parsechangelog -l " + Quote(plain.string()) + " -S Version");
    EXPECT_EQ(r.output, MILIM_VERSION_TEXT "\n");
  }

  const std::string copyright = ReadText(root_ / "share/doc/milim/copyright");
  EXPECT_EQ(copyright.rfind(
                "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
            0u);
  EXPECT_NE(copyright.find("\nFiles: *\n"), std::string::npos);
  EXPECT_NE(copyright.find("\nLicense: GPL-3+\n"), std::string::npos);
  EXPECT_NE(copyright.find("/usr/share/common-licenses/GPL-3"), std::string::npos);
  // The licence the source tree carries is the same text.
  if (fs::exists("/usr/share/common-licenses/GPL-3")) {
    EXPECT_EQ(ReadText(SOURCE / "LICENSE"), ReadText("/usr/share/common-licenses/GPL-3"));
  }
}

TEST_F(InstalledTree, DesktopEntryStartsTheGameOnItsInstalledData) {
  const std::string entry = ReadText(Desktop());
  EXPECT_EQ(DesktopValue(entry, "Exec"), "/usr/games/milim --data-dir /usr/share/games/milim");
  EXPECT_TRUE(fs::is_directory(GameDataDir(root_)));
  EXPECT_EQ(DesktopValue(entry, "Icon"), APP_ID);
  EXPECT_EQ(DesktopValue(entry, "Type"), "Application");
  EXPECT_EQ(DesktopValue(entry, "Name[he]"), "מילים");
  // The other actions start the game in high contrast, in the classroom mode and in the
  // full-pointing view.
  EXPECT_EQ(DesktopValue(entry, "Actions"), "high-contrast;classroom;full-pointing;");
  for (const auto& [id, option, name, hebrew] :
       {std::tuple{"high-contrast", "--contrast high", "High contrast", "ניגודיות גבוהה"},
        std::tuple{"classroom", "--classroom", "Classroom mode", "מצב כיתה"},
        std::tuple{"full-pointing", "--points full", "Full pointing (first grades)",
                   "ניקוד מלא (כיתות א׳–ב׳)"}}) {
    const std::string action = std::string("Desktop Action ") + id;
    EXPECT_EQ(DesktopValue(entry, "Exec", action),
              std::string("/usr/games/milim --data-dir /usr/share/games/milim ") + option);
    EXPECT_EQ(DesktopValue(entry, "Name", action), name);
    EXPECT_EQ(DesktopValue(entry, "Name[he]", action), hebrew);
  }
  EXPECT_EQ(entry.find('@'), std::string::npos) << "a placeholder was left:\n" << entry;

  if (!HaveProgram("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is missing";
  const Result r = Shell("desktop-file-validate " + Quote(Desktop().string()));
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output.find("error"), std::string::npos) << r.output;
}

TEST_F(InstalledTree, MetainfoIsValidAndNamesTheDesktopEntry) {
  const std::string xml = ReadText(Metainfo());
  EXPECT_NE(xml.find("<id>" + std::string(APP_ID) + "</id>"), std::string::npos);
  EXPECT_NE(xml.find(">" + std::string(APP_ID) + ".desktop</launchable>"), std::string::npos);
  EXPECT_NE(xml.find("<release version=\"" MILIM_VERSION_TEXT "\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<project_license>GPL-3.0-or-later</project_license>"), std::string::npos);
  EXPECT_EQ(xml.find('@'), std::string::npos) << "a placeholder was left";

  if (!HaveProgram("appstreamcli")) GTEST_SKIP() << "appstreamcli is missing";
  const Result r = Shell("appstreamcli validate --no-net " + Quote(Metainfo().string()));
  EXPECT_EQ(r.code, 0) << r.output;
}

// Every option the program lists in its help (and in its commands' helps), written as a page
// writes options (\-\-name).
std::set<std::string> HelpOptions(const std::string& help) {
  std::set<std::string> options;
  for (std::size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
    std::size_t end = at + 2;
    while (end < help.size() && (std::isalnum((unsigned char)help[end]) || help[end] == '-')) ++end;
    if (end > at + 2) options.insert(help.substr(at + 2, end - at - 2));
  }
  return options;
}

TEST_F(InstalledTree, ManPagesFormatCleanlyAndListEveryOption) {
  struct Page {
    std::string program;
    std::vector<std::string> helps;  // the arguments that print a help
  };
  std::vector<Page> pages = {
      {"milim-pic", {"--help"}}, {"milim-voice", {"--help"}}, {"milim-report", {"--help"}}};
  if (MILIM_HAVE_GAME) pages.push_back({"milim", {"--help"}});
  for (const std::string& program : InstalledPrograms())
    if (program == "milim-author")
      pages.push_back({program, {"--help", "build --help", "extract --help", "check --help"}});
  for (const Page& p : pages) {
    SCOPED_TRACE(p.program);
    const std::string page = ManPage(p.program);
    std::string title = ".TH ";  // the name in capitals, its hyphens as roff writes them
    for (char c : p.program)
      title += c == '-' ? std::string("\\-") : std::string(1, char(std::toupper(c)));
    EXPECT_EQ(page.rfind(title + " 6 ", 0), 0u) << page.substr(0, 80);
    EXPECT_EQ(page.find('@'), std::string::npos) << "a placeholder was left";
    for (const char* section : {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH EXIT STATUS"})
      EXPECT_NE(page.find(section), std::string::npos) << section;
    if (HaveProgram("groff")) {
      const fs::path file = dest_.path() / (p.program + ".6");
      std::ofstream(file) << page;
      const Result r = Shell("groff -man -Tutf8 -ww -z " + Quote(file.string()));
      EXPECT_EQ(r.code, 0) << r.output;
      EXPECT_EQ(r.output, "") << "groff warns";
    }
    std::set<std::string> options;
    for (const std::string& args : p.helps) {
      const Result help = Shell(Quote((GamesDir(root_) / p.program).string()) + " " + args);
      ASSERT_EQ(help.code, 0) << args << ": " << help.output;
      options.merge(HelpOptions(help.output));
    }
    ASSERT_FALSE(options.empty());
    for (const std::string& option : options) {
      std::string roff = "\\-\\-";
      for (char c : option) roff += c == '-' ? std::string("\\-") : std::string(1, c);
      EXPECT_NE(page.find(roff), std::string::npos) << "--" << option << " is not on the page";
    }
  }
  const std::string game = ManPage("milim");
  EXPECT_NE(game.find("/usr/share/games/milim"), std::string::npos);
  EXPECT_NE(game.find("/usr/share/doc/milim"), std::string::npos);
  EXPECT_NE(game.find(".SH KEYS"), std::string::npos);
}

TEST(InstallPrefix, EntryAndPageFollowThePrefixGivenWhenInstalling) {
  TempDir dest("milim_prefix");
  const std::string prefix = "/opt/milim game";
  const Result r = InstallTo(dest.path(), prefix);
  ASSERT_EQ(r.code, 0) << r.output;
  const fs::path root = dest.path() / "opt/milim game";
  const std::string entry =
      ReadText(root / "share/applications" / (std::string(APP_ID) + ".desktop"));
  EXPECT_EQ(DesktopValue(entry, "Exec"),
            "\"/opt/milim game/games/milim\" --data-dir \"/opt/milim game/share/games/milim\"");
  EXPECT_TRUE(fs::exists(GameDataDir(root) / "Tavit.scr"));
  const std::string page =
      Shell("gzip -dc " + Quote((root / "share/man/man6/milim.6.gz").string())).output;
  EXPECT_NE(page.find("/opt/milim game/share/games/milim"), std::string::npos);
  // The game finds the data of its own tree, wherever that stands.
  if (MILIM_HAVE_GAME) {
    EXPECT_TRUE(PlaysTheBundledExercise(GamesDir(root) / "milim"));
  }

  if (!HaveProgram("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is missing";
  const Result v =
      Shell("desktop-file-validate " +
            Quote((root / "share/applications" / (std::string(APP_ID) + ".desktop")).string()));
  EXPECT_EQ(v.code, 0) << v.output;
}

TEST_F(InstalledTree, GameRunsHeadlessOnItsInstalledData) {
  if (!MILIM_HAVE_GAME) GTEST_SKIP() << "the game is not built yet";
  // Title (shot), instructions, menu, and the exit line. The script runs from a folder of its
  // own, so the data can come only from --data-dir.
  TempDir work("milim_installed_run");
  std::ofstream(work.path() / "run.script")
      << "shot title.png\nkey Space\nkey Space\nkey " + milim::testing::ExitMenuKey() + "\n";
  const Result r =
      RunIn(work.path(), Game(),
            "--data-dir " + Quote(GameDataDir(root_).string()) + " --headless --script run.script");
  ASSERT_EQ(r.code, 0) << r.output;

  // The title picture is on the screen: each pixel of the shot is its colour there (matched
  // to the program palette, which leaves the shot's own widening of the levels out of it).
  const pic::RgbaImage shot =
      pic::ReadPng(pic::ReadFileBytes((work.path() / "title.png").string()));
  const pic::IndexedImage title =
      pic::DecodeScreen(pic::ReadFileBytes((SOURCE / "data/Tavit.scr").string()));
  ASSERT_EQ(shot.width, title.width);
  ASSERT_EQ(shot.height, title.height);
  const auto& colours = pic::ProgramColours();
  std::size_t differ = 0;
  for (std::size_t i = 0; i < shot.pixels.size(); ++i)
    if (colours[pic::NearestColour(shot.pixels[i], 0, 255)] != colours[title.pixels[i]]) ++differ;
  EXPECT_EQ(differ, 0u);
}

// The installed milim-author finds the lists that excuse from the content rules (the words
// hspell cannot know, the allowed give-aways) where they are installed, beside the game's data:
// checking the installed data is clean, and so are a
// teacher's source in a folder of its own that uses a word of the list, and a game file
// extracted into that folder and built again (without hspell the spelling is not checked).
TEST_F(InstalledTree, AuthorToolFindsTheWordListInstalledWithTheData) {
  const std::vector<std::string> programs = InstalledPrograms();
  if (std::find(programs.begin(), programs.end(), "milim-author") == programs.end())
    GTEST_SKIP() << "milim-author is not built";
  const fs::path author = GamesDir(root_) / "milim-author";
  const fs::path data = GameDataDir(root_);
  for (const char* list : {"hspell-unknown.txt", "allowed-giveaways.txt"})
    EXPECT_EQ(ReadText(data / list), ReadText(SOURCE / "content/exercises" / list)) << list;

  Result r = RunIn(root_, author, "check --strict " + Quote(data.string()));
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output, "");

  TempDir work("milim_teacher");
  std::ofstream(work.path() / "TowW3.txt")
      << "kind: pairs\nscreen\nאִמָּא = אַבָּא\nכֶּלֶב = עֶצֶם\nיָרֵחַ = שֶׁמֶשׁ\n"
         "סֵפֶר = מַחְבֶּרֶת\nנַעַל = גֶּרֶב\nעֵץ\nסִיר\nחַלּוֹן\nדֶּלֶת\n";
  r = RunIn(work.path(), author, "check --strict TowW3.txt");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output.find("hspell"), std::string::npos) << r.output;

  // A game file extracted there builds again as it was, without a word.
  r = RunIn(work.path(), author, "extract " + Quote((data / "TowW1.Txt").string()) + " TowW1.txt");
  ASSERT_EQ(r.code, 0) << r.output;
  r = RunIn(work.path(), author, "build --strict TowW1.txt TowW1.Txt.again");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(ReadText(work.path() / "TowW1.Txt.again"), ReadText(data / "TowW1.Txt"));
}

// Started as `milim` from any folder, the installed game finds its data from its own place;
// without that data it says so and ends with code 5.
TEST_F(InstalledTree, GameFindsItsOwnDataFromAnyFolderAndSaysSoWhenItIsGone) {
  if (!MILIM_HAVE_GAME) GTEST_SKIP() << "the game is not built yet";
  EXPECT_TRUE(PlaysTheBundledExercise(Game()));
  fs::remove_all(GameDataDir(root_));
  EXPECT_TRUE(SaysItHasNoData(Game(), GameDataDir(root_)));
}

// Started in a teacher's folder that holds one built exercise file, the installed game plays
// that file and everything else from its installed data: the title is the installed one, the
// exercise the teacher's, and the menu (a note under its credit) and standard error say which
// folder it plays from. The reference is the built game on a copy of the data with that file.
TEST_F(InstalledTree, ATeachersFolderPlaysItsExerciseFileAndTheInstalledRest) {
  if (!MILIM_HAVE_GAME) GTEST_SKIP() << "the game is not built yet";
  TempDir work("milim_teacher"), reference("milim_teacher_reference");
  const std::string script = "shot title.png\nkey Space Space\nshot menu.png\nkey 1 1\n"
                             "shot pairs.png\nkey Esc Space " +
                             milim::testing::ExitMenuKey() + "\n";
  fs::copy_file(SOURCE / "data/TowW1.Txt", work.path() / "TowW3.Txt");  // hard pairs, as easy
  fs::create_directories(reference.path() / "data");
  for (const auto& f : fs::directory_iterator(SOURCE / "data"))
    fs::copy_file(f.path(), reference.path() / "data" / f.path().filename());
  fs::copy_file(SOURCE / "data/TowW1.Txt", reference.path() / "data/TowW3.Txt",
                fs::copy_options::overwrite_existing);
  for (const fs::path* dir : {&work.path(), &reference.path()})
    std::ofstream(*dir / "run.script") << script;

  const Result run = RunIn(work.path(), Game(), "--headless --script run.script --seed 3");
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(run.output, "milim: playing the game's files in the current folder (" +
                            fs::canonical(work.path()).string() +
                            "), and those it lacks from the installed data in " +
                            GameDataDir(root_).string() + "\n");
  const Result ref = RunIn(reference.path(), fs::path(MILIM_BINARY_DIR) / "src/app/milim",
                           "--headless --script run.script --seed 3 --data-dir data");
  ASSERT_EQ(ref.code, 0) << ref.output;
  const auto shot = [](const TempDir& dir, const char* name) {
    return pic::ReadPng(pic::ReadFileBytes((dir.path() / name).string()));
  };
  EXPECT_TRUE(shot(work, "title.png") == shot(reference, "title.png")) << "not the installed title";
  EXPECT_TRUE(shot(work, "pairs.png") == shot(reference, "pairs.png")) << "not the teacher's file";
  // The menu as always down to its credit, then the note where the reference has none.
  const pic::RgbaImage menu = shot(work, "menu.png"), plain = shot(reference, "menu.png");
  ASSERT_EQ(menu.pixels.size(), plain.pixels.size());
  const std::size_t note_start = 180 * static_cast<std::size_t>(menu.width);
  EXPECT_TRUE(std::equal(menu.pixels.begin(), menu.pixels.begin() + note_start,
                         plain.pixels.begin()));
  EXPECT_FALSE(std::equal(menu.pixels.begin() + note_start, menu.pixels.end(),
                          plain.pixels.begin() + note_start))
      << "no note of the folder under the menu";
}

// The window of the installed game has the class the desktop entry's StartupWMClass names, so
// that a desktop ties the window to the entry (its icon and name).
TEST_F(InstalledTree, WindowClassIsTheOneTheDesktopEntryNames) {
  if (!MILIM_HAVE_GAME) GTEST_SKIP() << "the game is not built yet";
  for (const char* tool : {"Xvfb", "xdotool", "xprop", "timeout"})
    if (!HaveProgram(tool)) GTEST_SKIP() << tool << " is missing";
  const std::optional<std::string> wm_class = DesktopValue(ReadText(Desktop()), "StartupWMClass");
  ASSERT_TRUE(wm_class.has_value());
  // The window's system libraries (X11, D-Bus) keep memory to the end: no leak checks here.
  TempDir work("milim_window_class");
  const std::string script = R"(cd "$1"
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy "$2" \
  >game.out 2>&1 &
P=$!
W=$(timeout 60 xdotool search --sync --pid $P | head -n 1)
[ -n "$W" ] && xprop -id "$W" WM_CLASS
kill -TERM $P
wait $P
[ $? -eq 143 ]  # 128 + SIGTERM: ended in order by the signal
)";
  std::ofstream(work.path() / "run.sh") << script;
  const Result r = Shell(testing::InXvfb("1280x1024x24", "sh " + Quote((work.path() / "run.sh").string()) +
                                                             " " + Quote(work.path().string()) + " " +
                                                             Quote(Game().string())));
  EXPECT_EQ(r.code, 0) << r.output << ReadText(work.path() / "game.out");
  // WM_CLASS(STRING) = "instance", "class"
  const std::string quoted = "\"" + *wm_class + "\"";
  EXPECT_NE(r.output.find("WM_CLASS(STRING) = " + quoted + ", " + quoted), std::string::npos)
      << "the entry names " << *wm_class << "; the window has " << r.output;
}

}  // namespace
}  // namespace milim::install_test
