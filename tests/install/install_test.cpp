// `cmake --install` into a temporary DESTDIR: the programs, the data, the desktop entry, the
// icons, the metainfo, the man page and the guides; an install under another prefix; and the
// installed game run headless on its installed data.
#include <gtest/gtest.h>

#include <set>

#include "install/install_support.h"
#include "png_io.h"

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
  fs::path Desktop() const {
    return root_ / "share/applications" / (std::string(APP_ID) + ".desktop");
  }
  fs::path Metainfo() const {
    return root_ / "share/metainfo" / (std::string(APP_ID) + ".metainfo.xml");
  }
  std::string ManPage() const {
    const fs::path gz = root_ / "share/man/man6/milim.6.gz";
    EXPECT_TRUE(fs::exists(gz));
    return Shell("gzip -dc " + Quote(gz.string())).output;
  }

  TempDir dest_{"milim_install"};
  fs::path root_;
};

TEST_F(InstalledTree, HoldsTheProgramsTheDataAndTheDesktopFiles) {
  for (const std::string& program : InstalledPrograms()) {
    const fs::path p = root_ / "bin" / program;
    ASSERT_TRUE(fs::exists(p)) << p;
    EXPECT_NE(fs::status(p).permissions() & fs::perms::others_exec, fs::perms::none) << p;
  }

  // Every file of data/, byte for byte, and nothing else.
  std::set<std::string> source_files, installed_files;
  for (const auto& e : fs::directory_iterator(SOURCE / "data"))
    if (e.is_regular_file()) source_files.insert(e.path().filename().string());
  for (const auto& e : fs::directory_iterator(root_ / "share/milim/data"))
    installed_files.insert(e.path().filename().string());
  EXPECT_EQ(installed_files, source_files);
  for (const std::string& name : source_files)
    EXPECT_EQ(ReadText(root_ / "share/milim/data" / name), ReadText(SOURCE / "data" / name))
        << name;
  EXPECT_TRUE(source_files.count("vt6.dts"));

  for (int size : {64, 128}) {
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    const fs::path icon =
        root_ / "share/icons/hicolor" / dir / "apps" / (std::string(APP_ID) + ".png");
    EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
  }
  EXPECT_TRUE(fs::exists(Desktop()));
  EXPECT_TRUE(fs::exists(Metainfo()));
  for (const char* guide : {"players.md", "players.he.md", "teachers.md", "teachers.he.md"})
    EXPECT_TRUE(fs::exists(root_ / "share/doc/milim" / guide)) << guide;
}

TEST_F(InstalledTree, DesktopEntryStartsTheGameOnItsInstalledData) {
  const std::string entry = ReadText(Desktop());
  EXPECT_EQ(DesktopValue(entry, "Exec"), "/usr/bin/milim --data-dir /usr/share/milim/data");
  EXPECT_TRUE(fs::is_directory(root_ / "share/milim/data"));
  EXPECT_EQ(DesktopValue(entry, "Icon"), APP_ID);
  EXPECT_EQ(DesktopValue(entry, "Type"), "Application");
  EXPECT_EQ(DesktopValue(entry, "Name[he]"), "מילים");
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
  EXPECT_EQ(xml.find('@'), std::string::npos) << "a placeholder was left";

  if (!HaveProgram("appstreamcli")) GTEST_SKIP() << "appstreamcli is missing";
  const Result r = Shell("appstreamcli validate --no-net " + Quote(Metainfo().string()));
  EXPECT_EQ(r.code, 0) << r.output;
}

TEST_F(InstalledTree, ManPageFormatsCleanlyAndListsEveryOption) {
  const std::string page = ManPage();
  ASSERT_NE(page.find(".TH MILIM 6"), std::string::npos);
  EXPECT_NE(page.find("/usr/share/milim/data"), std::string::npos);
  EXPECT_NE(page.find("/usr/share/doc/milim"), std::string::npos);
  EXPECT_EQ(page.find('@'), std::string::npos) << "a placeholder was left";
  for (const char* section : {".SH SYNOPSIS", ".SH OPTIONS", ".SH KEYS", ".SH FILES"})
    EXPECT_NE(page.find(section), std::string::npos) << section;

  if (HaveProgram("groff")) {
    const fs::path file = dest_.path() / "milim.6";
    std::ofstream(file) << page;
    const Result r = Shell("groff -man -Tutf8 -ww -z " + Quote(file.string()));
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output, "") << "groff warns";
  }

  if (!MILIM_HAVE_GAME) GTEST_SKIP() << "the game is not built yet";
  // Every option the program itself lists, written as the page writes options (\-\-name).
  const Result help = Shell(Quote((root_ / "bin/milim").string()) + " --help");
  ASSERT_EQ(help.code, 0) << help.output;
  std::set<std::string> options;
  for (std::size_t at = help.output.find("--"); at != std::string::npos;
       at = help.output.find("--", at + 2)) {
    std::size_t end = at + 2;
    while (end < help.output.size() &&
           (std::isalnum((unsigned char)help.output[end]) || help.output[end] == '-'))
      ++end;
    if (end > at + 2) options.insert(help.output.substr(at + 2, end - at - 2));
  }
  ASSERT_FALSE(options.empty()) << help.output;
  for (const std::string& option : options) {
    std::string roff = "\\-\\-";
    for (char c : option) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find(roff), std::string::npos) << "--" << option << " is not on the page";
  }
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
            "\"/opt/milim game/bin/milim\" --data-dir \"/opt/milim game/share/milim/data\"");
  EXPECT_TRUE(fs::exists(root / "share/milim/data/Tavit.scr"));
  const std::string page =
      Shell("gzip -dc " + Quote((root / "share/man/man6/milim.6.gz").string())).output;
  EXPECT_NE(page.find("/opt/milim game/share/milim/data"), std::string::npos);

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
  std::ofstream(work.path() / "run.script") << "shot title.png\nkey Space\nkey Space\nkey 6\n";
  const Result r =
      Shell("cd " + Quote(work.path().string()) + " && " + Quote((root_ / "bin/milim").string()) +
            " --data-dir " + Quote((root_ / "share/milim/data").string()) +
            " --headless --script run.script");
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

}  // namespace
}  // namespace milim::install_test
