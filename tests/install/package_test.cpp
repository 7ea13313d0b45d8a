// The Debian package: built with CPack from this build, looked into with dpkg-deb, checked by
// lintian, and its game run from the unpacked tree.
#include <gtest/gtest.h>

#include "install/install_support.h"

namespace milim::install_test {
namespace {

TEST(DebianPackage, HoldsTheInstalledTreeUnderUsrWithItsLibraries) {
  if (!HaveProgram("dpkg-deb")) GTEST_SKIP() << "dpkg-deb is missing";
  TempDir out("milim_package");
  const Result built = Shell(Quote(MILIM_CPACK) + " -G DEB --config " +
                             Quote(std::string(MILIM_BINARY_DIR) + "/CPackConfig.cmake") + " -B " +
                             Quote(out.path().string()));
  ASSERT_EQ(built.code, 0) << built.output;
  fs::path deb;
  for (const auto& e : fs::directory_iterator(out.path()))
    if (e.path().extension() == ".deb") deb = e.path();
  ASSERT_FALSE(deb.empty()) << built.output;
  EXPECT_EQ(deb.filename().string().rfind("milim_" MILIM_VERSION_TEXT "_", 0), 0u) << deb;

  const Result listing = Shell("dpkg-deb -c " + Quote(deb.string()));
  ASSERT_EQ(listing.code, 0) << listing.output;
  std::vector<std::string> expected = {
      "./usr/share/games/milim/Tavit.scr",
      "./usr/share/games/milim/vt2.dts",
      "./usr/share/games/milim/vt6.dts",
      "./usr/share/applications/io.github.milim.Milim.desktop",
      "./usr/share/metainfo/io.github.milim.Milim.metainfo.xml",
      "./usr/share/icons/hicolor/64x64/apps/io.github.milim.Milim.png",
      "./usr/share/icons/hicolor/128x128/apps/io.github.milim.Milim.png",
      "./usr/share/doc/milim/teachers.he.md",
      "./usr/share/doc/milim/copyright",
      "./usr/share/doc/milim/changelog.gz",
  };
  for (const std::string& program : InstalledPrograms()) {
    expected.push_back("./usr/games/" + program);
    expected.push_back("./usr/share/man/man6/" + program + ".6.gz");
  }
  for (const std::string& path : expected)
    EXPECT_NE(listing.output.find(" " + path + "\n"), std::string::npos) << path;
  for (const char* absent : {"./usr/local", "./usr/bin/", "performance.md"})
    EXPECT_EQ(listing.output.find(absent), std::string::npos) << absent << "\n" << listing.output;

  auto field = [&](const std::string& name) {
    return Shell("dpkg-deb -f " + Quote(deb.string()) + " " + name).output;
  };
  EXPECT_EQ(field("Package"), "milim\n");
  EXPECT_EQ(field("Section"), "games\n");
  const std::string depends = field("Depends");
  EXPECT_NE(depends.find("libpng16-16"), std::string::npos) << depends;  // milim-pic
  EXPECT_NE(depends.find("libstdc++6"), std::string::npos) << depends;
  if (MILIM_HAVE_GAME) {
    EXPECT_NE(depends.find("libsdl2"), std::string::npos) << depends;
  }

  // The entry inside names the package's own folders.
  const fs::path tree = out.path() / "tree";
  ASSERT_EQ(Shell("dpkg-deb -x " + Quote(deb.string()) + " " + Quote(tree.string())).code, 0);
  const std::string entry = ReadText(tree / "usr/share/applications/io.github.milim.Milim.desktop");
  EXPECT_EQ(DesktopValue(entry, "Exec"), "/usr/games/milim --data-dir /usr/share/games/milim");

  // The game of the unpacked package plays on the data beside it, from any folder, and says
  // so when that data is gone.
  if (MILIM_HAVE_GAME) {
    const fs::path game = GamesDir(tree / "usr") / "milim";
    EXPECT_TRUE(PlaysTheBundledExercise(game));
    fs::remove_all(GameDataDir(tree / "usr"));
    EXPECT_TRUE(SaysItHasNoData(game, GameDataDir(tree / "usr")));
  }

  // Lintian, as Debian checks its packages: no error and no warning (its notes for information
  // are not asked for).
  if (!HaveProgram("lintian")) GTEST_SKIP() << "lintian is missing";
  const Result lintian = Shell("lintian --fail-on error,warning " + Quote(deb.string()));
  EXPECT_EQ(lintian.code, 0) << lintian.output;
  for (const std::string& line : Split(lintian.output, '\n'))
    EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
}

}  // namespace
}  // namespace milim::install_test
