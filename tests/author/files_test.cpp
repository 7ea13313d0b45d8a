// What milim-author does with the files it is given: it never writes over its input, writes
// its output whole or not at all, reads any file line by line within the game's limits, tells
// what is wrong with the file-system objects of a folder, and ends every failure with a message.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "author.h"
#include "test_files.h"
#include "tool_files.h"
#include "tool_run.h"

namespace milim::author {
namespace {

namespace fs = std::filesystem;
using testing::FixturePath;
using testing::ReadBytes;
using testing::WriteBytes;
using tool_test::RunTool;

// Each test appends a space and its arguments to this text, so it is the front of a command line
// run through RunTool.
const std::string kTool = MILIM_AUTHOR_TOOL;

// The commands all run in one folder, and both files are compared byte for byte after each
// command, so the trace names the command that did damage.
TEST(AuthorFiles, NeverWritesOverItsInput) {
  const fs::path dir = testing::ScratchDir();
  const std::string source = ReadBytes(FixturePath("TowW3.txt"));
  WriteBytes(dir / "TowW3.txt", source);
  Diagnostics diag;
  // value() throws when the build gives no bytes, so the fixture has to build without errors
  // before any case can run.
  WriteBytes(dir / "TowW2.Txt", BuildExercise(source, "TowW2.Txt", diag).value());
  const std::string game_file = ReadBytes(dir / "TowW2.Txt");
  // A hard link and two symbolic links give the inputs further names. Comparing path texts would
  // miss these aliases, so the tool has to recognise the same file behind different names.
  fs::create_hard_link(dir / "TowW3.txt", dir / "hard.txt");
  fs::create_symlink("TowW3.txt", dir / "soft.Txt");
  fs::create_symlink("TowW2.Txt", dir / "game-link.txt");
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"build TowW3.txt TowW3.txt", "is the input file itself"},
      {"build TowW3.txt ./hard.txt", "is the input file itself"},
      {"build TowW3.txt soft.Txt", "is the input file itself"},
      {"build TowW3.txt TOWW3.TXT", "differs from the input file only in case"},
      {"extract TowW2.Txt TowW2.Txt", "is the input file itself"},
      {"extract TowW2.Txt game-link.txt --kind pairs", "is the input file itself"},
      {"extract TowW2.Txt towW2.txt", "differs from the input file only in case"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto run = RunTool(dir, kTool + " " + c.args);
    // In these tests exit code 2 goes with a file that cannot be used or written, and 1 with
    // problems found in a file's contents.
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(dir / "TowW3.txt"), source);
    EXPECT_EQ(ReadBytes(dir / "TowW2.Txt"), game_file);
  }
  // Where file names are case-sensitive, these two would be new files beside the inputs, so their
  // absence shows that the command stopped before writing.
  EXPECT_FALSE(fs::exists(dir / "TOWW3.TXT"));
  EXPECT_FALSE(fs::exists(dir / "towW2.txt"));
}

// Twenty screens of pairs: more than the one kilobyte that `ulimit -f 1` lets a file have.
std::string LongSource() {
  // Each screen is five pairs followed by four words without a partner, nine lines in all.
  std::string s = "kind: pairs\n";
  for (int i = 0; i < 20; ++i)
    s += "screen\nכלב = עצם\nעפרון = מחברת\nמפתח = מנעול\nכף = מזלג\nנעל = גרב\nחתול\nדלת\n"
         "שמש\nספר\n";
  return s;
}

TEST(AuthorFiles, AFailedWriteLeavesTheOldOutputAsItWas) {
  const fs::path dir = testing::ScratchDir();
  WriteBytes(dir / "TowW3.txt", LongSource());
  WriteBytes(dir / "TowW3.Txt.old", "the good old file\r\n");
  fs::create_directories(dir / "out");
  // The old output gets a folder of its own, so that counting the entries there later finds a
  // leftover temporary file and nothing else.
  fs::copy_file(dir / "TowW3.Txt.old", dir / "out" / "TowW3.Txt");
  // A file size limit makes the write fail as a full disk does.
  const auto run = RunTool(dir, kTool + " build TowW3.txt out/TowW3.Txt", "ulimit -f 1");
  // Going over a file size limit raises SIGXFSZ, which by default ends the process. An ordinary
  // exit code and a message therefore need the tool to outlive that signal and see the write fail.
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("out/TowW3.Txt: cannot be written: File too large"), std::string::npos)
      << run.err;
  EXPECT_EQ(ReadBytes(dir / "out" / "TowW3.Txt"), "the good old file\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1)
      << "the temporary file is removed";
  // Without the limit the same command replaces it.
  EXPECT_EQ(RunTool(dir, kTool + " build TowW3.txt out/TowW3.Txt").code, 0);
  Diagnostics diag;
  // The expected bytes are built under the name "x", so this comparison also relies on the output
  // name leaving the bytes unchanged.
  EXPECT_EQ(ReadBytes(dir / "out" / "TowW3.Txt"), BuildExercise(LongSource(), "x", diag).value());
}

TEST(AuthorFiles, AnOutputThroughALinkReplacesItsTargetAndKeepsItsMode) {
  const fs::path dir = testing::ScratchDir();
  WriteBytes(dir / "TowW3.txt", ReadBytes(FixturePath("TowW3.txt")));
  WriteBytes(dir / "real.Txt", "old\r\n");
  // Owner-only access differs from the mode a new file usually gets, so a replacement that did not
  // copy the old mode would show up below.
  fs::permissions(dir / "real.Txt", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("real.Txt", dir / "link.Txt");
  ASSERT_EQ(RunTool(dir, kTool + " build TowW3.txt link.Txt").code, 0);
  // Renaming a finished file onto link.Txt would put a plain file in place of the link, so the
  // tool must resolve the link first and replace real.Txt.
  EXPECT_TRUE(fs::is_symlink(dir / "link.Txt"));
  EXPECT_NE(ReadBytes(dir / "real.Txt"), "old\r\n");
  EXPECT_EQ(fs::status(dir / "real.Txt").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST(AuthorFiles, InputsThatAreNotFilesAreClearErrors) {
  const fs::path dir = testing::ScratchDir();
  fs::create_directories(dir / "folder.txt");
  // Nothing ever writes to this pipe, so opening it for reading in the ordinary way would block
  // for good. The tool has to look at the type of the object before it opens it.
  ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
  fs::create_symlink("nothing.txt", dir / "dangling.txt");
  fs::create_symlink("loop.txt", dir / "loop.txt");
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"build folder.txt out.Txt", "folder.txt: is a folder"},
      {"build pipe.txt out.Txt", "pipe.txt: is a named pipe"},
      {"build dangling.txt out.Txt", "dangling.txt: is a symbolic link to nothing"},
      {"build loop.txt out.Txt", "loop.txt: is a symbolic link that loops"},
      {"build missing.txt out.Txt", "missing.txt: does not exist"},
      {"extract folder.txt x.txt --kind pairs", "folder.txt: is a folder"},
      {"check pipe.txt", "pipe.txt: is a named pipe"},
      {"build /dev/null out.Txt", "/dev/null: is a device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto run = RunTool(dir, kTool + " " + c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // Every build case above names out.Txt as its output, so one check after the loop covers them
  // all.
  EXPECT_FALSE(fs::exists(dir / "out.Txt"));
  // An output that is a folder or a device is not replaced.
  WriteBytes(dir / "TowW3.txt", ReadBytes(FixturePath("TowW3.txt")));
  auto run = RunTool(dir, kTool + " build TowW3.txt folder.txt");
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("folder.txt: is a folder, not a file; it is not replaced"),
            std::string::npos)
      << run.err;
}

TEST(AuthorFiles, CheckTellsWhatIsWrongWithTheFolder) {
  const fs::path dir = testing::ScratchDir();
  Diagnostics diag;
  // The same pairs bytes serve both the TowW and the SameW names, and the expected list below
  // holds no complaint about their contents.
  const std::string pairs =
      BuildExercise(ReadBytes(FixturePath("TowW3.txt")), "TowW3.Txt", diag).value();
  for (const std::string& name : ExerciseFileNames())
    if (name.starts_with("TowW") || name.starts_with("SameW")) WriteBytes(dir / name, pairs);
  WriteBytes(dir / "samew3.TXT", pairs);                        // twice but for case
  fs::remove(dir / "TowW2.Txt");                               // missing
  fs::create_directories(dir / "NegaW1.Txt");                  // a folder
  ASSERT_EQ(::mkfifo((dir / "NegaW2.Txt").c_str(), 0600), 0);  // never opened
  fs::create_symlink("gone.Txt", dir / "NegaW3.Txt");          // dangling
  fs::create_symlink("OutW1.Txt", dir / "OutW1.Txt");          // loops
  fs::create_symlink("/dev/null", dir / "OutW2.Txt");          // a device
  fs::create_symlink("TowW3.Txt", dir / "OutW3.Txt");          // a good file through a link,
                                                               // (as odd word out)
  std::ostringstream out, err;
  // The check runs inside the test process, so opening the named pipe would hang the test itself.
  // The result is 1 because problems were found, though several entries cannot be read at all.
  EXPECT_EQ(RunAuthor({"check", dir.string()}, out, err), 1);
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  // Lines about the contents of OutW3.Txt and about hspell are dropped. The others lose the
  // folder's path and the slash after it, hence the + 1, so every line kept must begin with that
  // path.
  for (std::string l; std::getline(in, l);)
    if (l.find("OutW3.Txt:") == std::string::npos && l.find("hspell") == std::string::npos)
      lines.push_back(l.substr(dir.string().size() + 1));
  // The whole vectors are compared, so the order counts: problems of entries that are present come
  // first, then the missing files in the order of ExerciseFileNames().
  std::vector<std::string> expected = {
      "NegaW1.Txt: is a folder, not a file",
      "NegaW2.Txt: is a named pipe, not a file",
      "NegaW3.Txt: is a symbolic link to nothing",
      "OutW1.Txt: is a symbolic link that loops",
      "OutW2.Txt: is a device, not a file",
      "SameW3.Txt: the names SameW3.Txt, samew3.TXT differ only in case; the game opens one of "
      "them, whichever it finds first",
  };
  // Then every file of the game not laid down above: TowW2.Txt, and every level of the kinds
  // the folder holds nothing of.
  const auto laid_down = [](const std::string& name) {
    // All NegaW and OutW names count as laid down, though only levels 1 to 3 are created above. A
    // further level in ExerciseFileNames() would need an entry here or in the folder.
    return name != "TowW2.Txt" && (name.starts_with("TowW") || name.starts_with("SameW") ||
                                   name.starts_with("NegaW") || name.starts_with("OutW"));
  };
  for (const std::string& name : ExerciseFileNames())
    if (!laid_down(name))
      expected.push_back(name + ": is missing; the game finds no exercise of that kind and level");
  EXPECT_EQ(lines, expected) << out.str();
}

TEST(AuthorFiles, LongLinesAreCutAndEchoedTextsShort) {
  const fs::path dir = testing::ScratchDir();
  // A game file of one line of a million characters, and a source with a line of 100 000.
  WriteBytes(dir / "TowW3.Txt", std::string(1000000, '\x80') + "\r\n;\r\n");
  // The long line is the third, after the kind and screen lines: 100000 letters and the four bytes
  // of " = b" make the 100004 in the message.
  WriteBytes(dir / "src.txt", "kind: pairs\nscreen\n" + std::string(100000, 'a') + " = b\n");
  const auto check = RunTool(dir, kTool + " check TowW3.Txt");
  EXPECT_EQ(check.code, 1);
  EXPECT_NE(check.out.find("TowW3.Txt:1: line has 1000000 characters; the game reads only the "
                           "first 255"),
            std::string::npos)
      << check.out;
  const auto build = RunTool(dir, kTool + " build src.txt out.Txt");
  EXPECT_EQ(build.code, 1);
  EXPECT_NE(build.err.find("src.txt:3: the line has 100004 bytes; a line of a source holds at "
                           "most 4096"),
            std::string::npos)
      << build.err;
  // Both output streams of both runs are held to the limit, so a message may quote only a short
  // part of an overlong line.
  for (const auto* run : {&check, &build}) {
    std::istringstream in(run->out + run->err);
    for (std::string l; std::getline(in, l);) EXPECT_LT(l.size(), 400u) << l.substr(0, 200);
  }
}

TEST(AuthorFiles, AFileOfEndlessProblemsGivesAHundredAndACount) {
  const fs::path dir = testing::ScratchDir();
  std::string bad;
  // Each round adds a two-character text line and a mark line with nothing before its semicolon,
  // which makes at least 5000 problems.
  for (int i = 0; i < 5000; ++i) bad += "\x80\x81\r\n;\r\n";  // every mark line too short
  WriteBytes(dir / "TowW3.Txt", bad);
  std::ostringstream out, err;
  EXPECT_EQ(RunAuthor({"check", (dir / "TowW3.Txt").string()}, out, err), 1);
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_NE(lines.back().find("TowW3.Txt: "), std::string::npos) << lines.back();
  EXPECT_NE(lines.back().find(" more problems are not shown ("), std::string::npos)
      << lines.back();
}

TEST(AuthorFiles, HugeInputsUnderATightMemoryLimit) {
  // AddressSanitizer reserves a vast range of addresses for its shadow memory, so a program built
  // with it could not start under the limit.
  if (tool_test::kSanitized) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  const fs::path dir = testing::ScratchDir();
  // 300 MB of zero bytes without a line end (a sparse file), under a limit of 100 MB.
  { std::ofstream(dir / "TowW3.Txt"); }
  // 300 shifted left by 20 is 300 * 1048576 = 314572800, the length the message must report. The
  // line is thus counted to its end although it is never held whole.
  fs::resize_file(dir / "TowW3.Txt", 300u << 20);
  // The shell counts this limit in units of 1024 bytes and applies it to address space, so mapping
  // the whole file would fail just as reading it into memory would.
  const std::string limit = "ulimit -v 100000";
  const auto check = RunTool(dir, kTool + " check TowW3.Txt", limit);
  EXPECT_EQ(check.code, 1) << check.err;
  EXPECT_NE(check.out.find("line has 314572800 characters"), std::string::npos) << check.out;
  const auto extract = RunTool(dir, kTool + " extract TowW3.Txt back.txt", limit);
  // Exit code 1 means the contents were refused as faulty. Running out of memory would have to end
  // differently, as the next test shows with code 2.
  EXPECT_EQ(extract.code, 1) << extract.err;
  const auto build = RunTool(dir, kTool + " build TowW3.Txt out.Txt", limit);
  EXPECT_EQ(build.code, 1) << build.err;
}

TEST(AuthorFiles, AnEscapingFailureIsOneLine) {
  ::testing::internal::CaptureStderr();
  // RunGuarded turns the exception into the exit code passed as its second argument. The lambda
  // spells out its int result because a body that only throws would be deduced as void.
  EXPECT_EQ(tools::RunGuarded("milim-author", 2, []() -> int { throw std::bad_alloc(); }), 2);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "milim-author: out of memory\n");
}

}  // namespace
}  // namespace milim::author
