#include "support/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstring>

#include "platform/machine.h"
#include "platform/platform.h"
#include "support/png.h"

namespace milim::platform {
namespace {

using testing::ScratchDir;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    SetDataDir(dir.path());
  }
  void TearDown() override {
    SetDataDir(".");
    ResetProgramState();
  }
  ScratchDir dir;
};

std::vector<std::string> ReadAll(TextFile& f, int max_lines = 10) {
  std::vector<std::string> lines;
  while (!f.Eof() && max_lines-- > 0) {
    ANYSTR s;
    f.ReadLn(s);
    lines.push_back(s.str());
  }
  return lines;
}

TEST_F(FilesTest, TextLinesEndAtCrLfOnlyAndTheFileAtCtrlZ) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty", "", {}},
      {"two lines", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"last line unended", "ab\r\ncd", {"ab", "cd"}},
      {"lone LF stays in the line", "a\nb\r\nc", {"a\nb", "c"}},
      {"lone CR stays in the line", "a\rb\r\n", {"a\rb"}},
      {"blank lines", "\r\n\r\n x \r\n", {"", "", " x "}},
      {"Ctrl-Z ends the file",
       std::string("ab\r\nc\x1A"
                   "d\r\nef\r\n"),
       {"ab", "c"}},
      {"Ctrl-Z first",
       std::string("\x1A"
                   "ab\r\n"),
       {}},
      {"CR at the very end", "ab\r", {"ab\r"}},
      // The file is read in blocks of 4096 bytes: line ends and Ctrl-Z across their edges.
      {"CR LF across a block's edge",
       std::string(4095, 'a') + "\r\nb",
       {std::string(255, 'a'), "b"}},
      {"CR at a block's end, no LF", std::string(4095, 'a') + "\rb\r\n", {std::string(255, 'a')}},
      {"Ctrl-Z first in a block",
       std::string(4094, 'a') + "\r\n\x1A"
                                "b",
       {std::string(255, 'a')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("t.txt", c.bytes);
    TextFile f;
    f.Assign("t.txt");
    ASSERT_TRUE(f.Reset());
    EXPECT_EQ(ReadAll(f), c.lines);
    EXPECT_TRUE(f.Eof());
    ANYSTR s("junk");
    f.ReadLn(s);  // reading at the end gives an empty line
    EXPECT_EQ(s.length(), 0);
    EXPECT_TRUE(f.Close());
  }
}

TEST_F(FilesTest, LongLinesKeepTheirFirst255Characters) {
  dir.Write("long.txt", std::string(254, 'a') + "bcd\r\nnext\r\n");
  TextFile f;
  f.Assign("long.txt");
  ASSERT_TRUE(f.Reset());
  ANYSTR s;
  f.ReadLn(s);
  EXPECT_EQ(s.str(), std::string(254, 'a') + "b");
  f.ReadLn(s);
  EXPECT_EQ(s.str(), "next");
}

// A reader that takes the file's parts in its own order: ranges from Tell() read back the same
// lines in any order, across block edges, and a range ends at a Ctrl-Z already read.
TEST_F(FilesTest, RangesFromTellReadTheirLinesInAnyOrder) {
  std::string bytes;
  std::vector<std::string> lines;
  for (int i = 0; i < 120; ++i) {
    lines.push_back(std::to_string(i) + std::string(90, 'a' + i % 26));
    bytes += lines.back() + "\r\n";
  }
  bytes +=
      "tail\x1A"
      "after\r\n";
  dir.Write("parts.txt", bytes);
  TextFile f;
  f.Assign("parts.txt");
  ASSERT_TRUE(f.Reset());
  std::vector<std::uint64_t> starts;
  while (!f.Eof()) {
    starts.push_back(f.Tell());
    ANYSTR s;
    f.ReadLn(s);
  }
  ASSERT_EQ(starts.size(), lines.size() + 1);  // the last is "tail", ended by the Ctrl-Z
  const std::uint64_t end = f.Tell();
  starts.push_back(end);
  for (std::size_t part : {7u, 12u, 0u, 3u, 11u, 5u}) {  // parts of ten lines, out of order
    SCOPED_TRACE(part);
    const std::size_t first = part * 10;
    const std::size_t last = std::min(first + 10, starts.size() - 1);
    f.SetRange(starts[first], starts[last]);
    std::vector<std::string> expected(lines.begin() + std::min(first, lines.size()),
                                      lines.begin() + std::min(last, lines.size()));
    if (last == starts.size() - 1) expected.push_back("tail");
    EXPECT_EQ(ReadAll(f, 20), expected);
    EXPECT_TRUE(f.Eof());
  }
  f.SetRange(end, end + 100);  // past the Ctrl-Z: nothing
  EXPECT_TRUE(f.Eof());
  EXPECT_TRUE(f.Close());
}

TEST_F(FilesTest, TextFileThatIsNotOpen) {
  TextFile f;
  f.Assign("missing.txt");
  EXPECT_FALSE(f.Reset());
  EXPECT_EQ(IOResult(), 2);
  EXPECT_FALSE(f.Eof());
  ANYSTR s("junk");
  f.ReadLn(s);
  EXPECT_EQ(s.length(), 0);
  EXPECT_EQ(IOResult(), 103);
  EXPECT_FALSE(f.Close());
  EXPECT_EQ(IOResult(), 103);
}

TEST_F(FilesTest, LookupIsExactFirstThenIgnoresCaseAndNeverLeavesTheDirectory) {
  dir.Write("SameW3.Txt", "x");
  dir.Write("tavit.scr", "y");
  dir.Write("Tavit.scr", "z");
  std::filesystem::create_directories(dir / "sub");
  dir.Write("sub/inner.txt", "w");
  EXPECT_EQ(FindDataFile("samew3.txt")->filename(), "SameW3.Txt");
  EXPECT_EQ(FindDataFile("SAMEW3.TXT")->filename(), "SameW3.Txt");
  EXPECT_EQ(FindDataFile("tavit.scr")->filename(), "tavit.scr");  // exact wins
  EXPECT_EQ(FindDataFile("TAVIT.SCR")->filename(), "Tavit.scr");  // the first in byte order
  for (const char* bad : {"", ".", "..", "../x", "sub/inner.txt", "sub\\inner.txt", "a..b", "sub"})
    EXPECT_FALSE(FindDataFile(bad).has_value()) << bad;
  EXPECT_FALSE(FindDataFile("nothing").has_value());
}

// The data folders are looked in in order: the first that holds a name, in any spelling, gives
// the file; a name it lacks comes from the next (the installed data behind a teacher's folder).
TEST_F(FilesTest, AFileTheFirstDataFolderLacksComesFromTheNext) {
  const ScratchDir installed("installed");
  dir.Write("towW3.txt", "own");
  installed.Write("TowW3.Txt", "installed");
  installed.Write("Tavit.scr", "title");
  SetDataDirs({dir.path(), installed.path()});
  EXPECT_EQ(FindDataFile("TowW3.Txt"), dir / "towW3.txt");
  EXPECT_EQ(FindDataFile("TAVIT.SCR"), installed / "Tavit.scr");
  EXPECT_FALSE(FindDataFile("OutW1.Txt").has_value());
  EXPECT_FALSE(FindFileIn(dir.path(), "Tavit.scr").has_value());
  TextFile f;
  f.Assign("toww3.txt");
  ASSERT_TRUE(f.Reset());
  EXPECT_EQ(ReadAll(f), std::vector<std::string>{"own"});
}

// A named pipe or a device in a data file's place is neither found nor opened, and looking at
// it never waits (a pipe opened for reading would wait for a writer).
TEST_F(FilesTest, NamedPipesAndDevicesAreNeverOpened) {
  ASSERT_EQ(::mkfifo((dir / "TowW3.Txt").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "Tavit.scr");
  dir.Write("real.txt", "a\r\n");
  std::filesystem::create_symlink(dir / "real.txt", dir / "OutW1.Txt");  // a link to a file is one
  for (const char* name : {"TowW3.Txt", "toww3.txt", "Tavit.scr"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(FindDataFile(name).has_value());
    TextFile t;
    t.Assign(name);
    EXPECT_FALSE(t.Reset());
    EXPECT_EQ(IOResult(), 2);
    BinaryFile b;
    b.Assign(name);
    EXPECT_FALSE(b.Reset(1));
  }
  EXPECT_FALSE(ReadFileStart(dir / "TowW3.Txt", 16).has_value());
  EXPECT_FALSE(ReadFileStart("/dev/zero", 16).has_value());
  EXPECT_EQ(ReadFileStart(dir / "OutW1.Txt", 16), "a\r\n");
  EXPECT_EQ(ReadFileStart(dir / "OutW1.Txt", 1), "a");
}

// A termination signal that comes while a long line is read ends the program at the next of
// the file's reads, a few kilobytes on, not at the line's end.
TEST_F(FilesTest, ASignalDuringALongReadEndsTheProgramWithinABlock) {
  InstallTerminationSignals();
  dir.Write("long.txt", std::string(1 << 20, 'a') + "\r\nnext\r\n");
  TextFile f;
  f.Assign("long.txt");
  ASSERT_TRUE(f.Reset());
  bool line_read = false;
  const int code = RunProgram([&] {
    std::raise(SIGTERM);
    ANYSTR s;
    f.ReadLn(s);
    line_read = true;
  });
  EXPECT_EQ(code, 128 + SIGTERM);
  EXPECT_FALSE(line_read);
  EXPECT_LE(f.Tell(), 8192u);
  EXPECT_EQ(TerminationSignal(), SIGTERM);
}

// The folder's names are read once, not for every file opened, and read again when the
// folder has changed: a teacher's file added while the game runs is found.
TEST_F(FilesTest, TheFolderIsReadOnceAndAgainWhenItChanges) {
  namespace fs = std::filesystem;
  const auto hours_ago = [](int n) {
    return fs::file_time_type::clock::now() - std::chrono::hours(n);
  };
  dir.Write("TowW3.Txt", "x");
  fs::last_write_time(dir.path(), hours_ago(1));
  EXPECT_EQ(FindDataFile("toww3.txt")->filename(), "TowW3.Txt");
  dir.Write("OUTW1.TXT", "y");  // added while running
  EXPECT_EQ(FindDataFile("OutW1.Txt")->filename(), "OUTW1.TXT");
  fs::remove(dir / "TowW3.Txt");
  dir.Write("toww3.TXT", "z");
  fs::last_write_time(dir.path(), hours_ago(2));
  EXPECT_EQ(FindDataFile("TowW3.Txt")->filename(), "toww3.TXT");
  // A name that is gone is not found even before the folder is read again.
  const fs::file_time_type before = fs::last_write_time(dir.path());
  fs::remove(dir / "toww3.TXT");
  fs::last_write_time(dir.path(), before);
  EXPECT_FALSE(FindDataFile("TowW3.Txt").has_value());
  // A change that the folder's time does not show is not seen: the names were not read again.
  dir.Write("late.TXT", "w");
  fs::last_write_time(dir.path(), before);
  EXPECT_FALSE(FindDataFile("LATE.txt").has_value());
  // Another data folder is read afresh.
  SetDataDir(dir.path());
  EXPECT_EQ(FindDataFile("LATE.txt")->filename(), "late.TXT");
}

TEST_F(FilesTest, BinaryFileReadsWholeRecordsSeeksAndSizes) {
  std::string bytes(300, '\0');
  for (int i = 0; i < 300; ++i) bytes[i] = static_cast<char>(i);
  dir.Write("fl11.pic", bytes);
  BinaryFile f;
  f.Assign("FL11.PIC");
  ASSERT_TRUE(f.Reset(128));
  EXPECT_EQ(f.FileSize(), 2);  // 300 bytes hold two whole records
  std::uint8_t buf[15 * 128] = {};
  std::uint32_t done = 99;
  ASSERT_TRUE(f.BlockRead(buf, 15, done));
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(buf[255], 255);
  EXPECT_TRUE(f.Close());

  ASSERT_TRUE(f.Reset(1));
  EXPECT_EQ(f.FileSize(), 300);
  ASSERT_TRUE(f.Seek(298));
  ASSERT_TRUE(f.BlockRead(buf, 4, done));
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(buf[0], 298 % 256);
  ASSERT_TRUE(f.Seek(2));
  ASSERT_TRUE(f.BlockRead(buf, 2, done));
  EXPECT_EQ(buf[0], 2);
  EXPECT_TRUE(f.Close());
}

TEST_F(FilesTest, BinaryFileResultCodes) {
  BinaryFile f;
  std::uint8_t buf[4];
  std::uint32_t done = 7;
  EXPECT_FALSE(f.BlockRead(buf, 1, done));
  EXPECT_EQ(IOResult(), 103);
  EXPECT_EQ(done, 0u);
  EXPECT_FALSE(f.Seek(0));
  EXPECT_EQ(IOResult(), 103);
  EXPECT_EQ(f.FileSize(), -1);
  EXPECT_FALSE(f.Close());
  EXPECT_EQ(IOResult(), 103);
  f.Assign("none.vie");
  EXPECT_FALSE(f.Reset(1));
  EXPECT_EQ(IOResult(), 2);
  EXPECT_FALSE(f.IsOpen());
}

TEST_F(FilesTest, InjectedFaultsStrikeWhereTheyAreAimed) {
  dir.Write("a.vie", std::string(10, 'x'));
  BinaryFile f;
  f.Assign("a.vie");
  std::uint8_t buf[10];
  std::uint32_t done;

  SetFileFaults({.read_code = 100, .reads_before_fault = 1});
  ASSERT_TRUE(f.Reset(1));
  EXPECT_TRUE(f.BlockRead(buf, 2, done));  // the first read still succeeds
  EXPECT_FALSE(f.BlockRead(buf, 2, done));
  EXPECT_EQ(IOResult(), 100);
  EXPECT_TRUE(f.Close());

  SetFileFaults({.seek_code = 25});
  ASSERT_TRUE(f.Reset(1));
  EXPECT_FALSE(f.Seek(2));
  EXPECT_EQ(IOResult(), 25);

  SetFileFaults({.close_code = 6});
  EXPECT_FALSE(f.Close());
  EXPECT_EQ(IOResult(), 6);
  EXPECT_FALSE(f.IsOpen());  // closed all the same

  SetFileFaults({});
  ASSERT_TRUE(f.Reset(1));
  EXPECT_TRUE(f.BlockRead(buf, 10, done));
  EXPECT_TRUE(f.Close());
}

TEST_F(FilesTest, MovingAFileHandsItOver) {
  dir.Write("m.txt", "one\r\ntwo\r\n");
  TextFile a;
  a.Assign("m.txt");
  ASSERT_TRUE(a.Reset());
  ANYSTR s;
  a.ReadLn(s);
  TextFile b(std::move(a));
  b.ReadLn(s);
  EXPECT_EQ(s.str(), "two");
  EXPECT_TRUE(b.Close());
}

TEST_F(FilesTest, HeapAccountsEveryBlockAndRefusesBeyondIt) {
  SetHeapSize(1000);
  void* a = GetMem(600);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(MemAvail(), 400u);
  EXPECT_EQ(GetMem(401), nullptr);
  FreeMem(a, 600);
  EXPECT_EQ(MemAvail(), 1000u);
}

TEST_F(FilesTest, GetEnvReadsTheEnvironment) {
  ::setenv("MILIM_TEST_BLASTER", "A240 I5", 1);
  EXPECT_EQ(GetEnv("MILIM_TEST_BLASTER"), "A240 I5");
  ::unsetenv("MILIM_TEST_BLASTER");
  EXPECT_EQ(GetEnv("MILIM_TEST_BLASTER"), "");
}

}  // namespace
}  // namespace milim::platform
