// The program's surroundings: no display, no mouse driver, no audio device, a current folder
// that was removed, and the signals that end a run. Every case must end in order.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include "app/cli_support.h"
#include "author/tool_run.h"
#include "faults/fault_support.h"
#include "support/menu_keys.h"

namespace milim::testing {
namespace {

class ProgramFaults : public ::testing::Test {
 protected:
  void SetUp() override { CopyData(dir_ / "data"); }
  ChildOptions Options() const {
    ChildOptions o;
    o.dir = dir_.path();
    return o;
  }
  ChildEnd RunScript(const std::string& script, std::vector<std::string> extra = {}) {
    WriteAll(dir_ / "run.script", script);
    std::vector<std::string> args = {"--headless", "--script", "run.script", "--data-dir", "data"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunMilim(args, Options());
  }
  ScratchDir dir_{"faults_program"};
};

// No display at all, and a DISPLAY whose server is gone: SDL's own choice would fall back to
// its offscreen driver and the game would run on unseen. A console display (KMS) would be a
// real one, so the test skips on a machine that has one.
TEST_F(ProgramFaults, WithoutADisplayTheWindowProgramSaysSoOnceAndEndsWithOne) {
  if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "this machine has a console display";
  for (const std::optional<std::string>& display : {std::optional<std::string>(), {":987"}}) {
    ChildOptions o = Options();
    o.env["DISPLAY"] = display;
    o.env["WAYLAND_DISPLAY"] = std::nullopt;
    o.env["XDG_RUNTIME_DIR"] = dir_.path().string();  // as in a session: no Wayland socket there
    o.env["SDL_VIDEODRIVER"] = std::nullopt;
    o.env["ASAN_OPTIONS"] = AsanOptionsWithoutLeakChecks();  // D-Bus looks for a session bus
    o.bound = std::chrono::seconds(60);
    const ChildEnd end = RunMilim({"--data-dir", "data"}, o);
    const std::string shown = display.value_or("unset");
    EXPECT_TRUE(end.Exited(1)) << "DISPLAY " << shown << ": " << end.Describe();
    ASSERT_FALSE(end.err.empty()) << "DISPLAY " << shown;
    EXPECT_EQ(end.err.find('\n'), end.err.size() - 1) << "more than one line: " << end.err;
  }
}

// Started in a folder that has since been removed: with an absolute --data-dir the game plays
// through its menu; without one it finds no files there, says so (naming the folder as removed)
// and ends with code 5. Neither may abort.
TEST_F(ProgramFaults, StartedInARemovedFolderTheGameRunsOrSaysItHasNoFiles) {
  auto quote = [](const std::filesystem::path& p) { return "'" + p.string() + "'"; };
  WriteAll(dir_ / "run.script", "key Space Space " + ExitMenuKey() + "\n");
  struct Case {
    std::string args;
    int code;
    const char* in_err;
  };
  for (const Case& c : {Case{"--data-dir " + quote(dir_ / "data"), 0, ""},
                        Case{"", 5, "the current folder (removed)"}}) {
    SCOPED_TRACE(c.args);
    const std::filesystem::path gone = dir_ / "gone", err = dir_ / "err.txt";
    std::filesystem::create_directories(gone);
    const std::string command = "cd " + quote(gone) + " && rmdir " + quote(gone) + " && exec " +
                                quote(MilimBinary()) + " --headless --script " +
                                quote(dir_ / "run.script") + " " + c.args + " </dev/null 2>" +
                                quote(err);
    const int status = std::system(command.c_str());
    const std::string message = ReadAll(err);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal: " << message;
    EXPECT_EQ(WEXITSTATUS(status), c.code) << message;
    EXPECT_NE(message.find(c.in_err), std::string::npos) << message;
    EXPECT_EQ(message.find("filesystem"), std::string::npos) << message;
  }
}

// Keys only: no mouse driver answers, and every exercise still plays and gives way to Esc. The
// menu's '7' does nothing, so extra keys after an exercise never end the program: it must use up
// the whole script (code 3), which it could not if it had left early.
TEST_F(ProgramFaults, WithoutAMouseEveryExercisePlaysOnKeys) {
  std::string script = "key Space\nkey Space\n";
  const std::string beyond(1, static_cast<char>(kDigitBeyondMenu));
  for (const kinds::ExerciseKind& kind : kinds::kKinds)
    script += std::string("key ") + kind.digit +
              " 2\nkey Down Right Enter Left Enter Up Enter PgDn Enter\n"
              "key Esc Space Space Space " +
              beyond + " " + beyond + "\n";
  const ChildEnd end = RunScript(script, {"--seed", "11"});
  EXPECT_TRUE(end.Exited(3)) << end.Describe();
}

// SIGTERM, SIGINT and SIGHUP during a headless run end it in order with 128 + the signal, the
// recording written and whole, no later shot taken. The first shot goes to a named pipe, whose
// reader is there before the run (a shot into a pipe that no program reads fails at once): once
// it has been read, the program is up with its signal handlers in place and goes on into a
// wait of a day of its own time, recorded. Only a signal acted on at once ends it before the
// recording reaches the file size limit set on it (then the run would end with code 4).
TEST_F(ProgramFaults, TerminationSignalsEndAHeadlessRunInOrderDuringALongRecordedWait) {
  WriteAll(dir_ / "signal.script",
           "key Space\nkey Space\nshot up.fifo\nwait 86400000\nshot never.png\nkey " +
               ExitMenuKey() + "\n");
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    std::filesystem::remove(dir_ / "up.fifo");
    std::filesystem::remove(dir_ / "rec.wav");
    ASSERT_EQ(::mkfifo((dir_ / "up.fifo").c_str(), 0600), 0);
    const int fd = ::open((dir_ / "up.fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ChildOptions o = Options();
    o.bound = std::chrono::seconds(300);
    o.file_size_limit = 256u << 20;
    Child child({"--headless", "--script", "signal.script", "--data-dir", "data", "--record-audio",
                 "rec.wav"},
                o);
    // Reads the pipe until the program has written and closed it (or ended, or time is up).
    bool written = false;
    char buf[4096];
    while (!child.Poll() && !child.OverBound()) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) written = true;
      if (n == 0 && written) break;
      if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(fd);
    ASSERT_TRUE(written) << "the run never got going: " << child.Wait().Describe();
    child.Signal(sig);
    const ChildEnd& end = child.Wait();
    EXPECT_TRUE(end.Exited(128 + sig)) << end.Describe();
    Wav wav;
    EXPECT_TRUE(ReadWav(dir_ / "rec.wav", wav)) << "the recording's sizes are not its own";
    EXPECT_FALSE(std::filesystem::exists(dir_ / "never.png"));
  }
}

// A termination signal while the program reads an exercise file of a terabyte (a sparse file
// of zeros: one line of it, or all of it for --shuffle's index of the screens) ends the run in
// order with 128 + the signal, the shot taken before written: the read acts on the signal within
// one of its reads, as a look for input would. The signal is sent once /proc/PID/io shows the
// read well begun; a read that went on to the file's end would outlast the bound by far.
TEST_F(ProgramFaults, ASignalDuringTheReadOfAHugeExerciseFileEndsTheRunInOrder) {
  std::filesystem::resize_file(dir_ / "data" / "TowW3.Txt", 0);
  std::filesystem::resize_file(dir_ / "data" / "TowW3.Txt", std::uintmax_t{1} << 40);
  WriteAll(dir_ / "huge.script", "key Space Space\nshot menu.png\nkey 1 1\nshot never.png\n");
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{}, std::vector<std::string>{"--shuffle"}}) {
    SCOPED_TRACE(extra.empty() ? "the first line" : "--shuffle");
    std::filesystem::remove(dir_ / "menu.png");
    std::vector<std::string> args = {"--headless", "--script", "huge.script", "--data-dir", "data"};
    args.insert(args.end(), extra.begin(), extra.end());
    ChildOptions o = Options();
    o.bound = std::chrono::seconds(120);
    Child child(args, o);
    ASSERT_TRUE(child.RunsUntil([&] { return child.BytesRead() > (64u << 20); }))
        << "the read never got going: " << child.Wait().Describe();
    child.Signal(SIGTERM);
    const ChildEnd& end = child.Wait();
    EXPECT_TRUE(end.Exited(128 + SIGTERM)) << end.Describe();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "menu.png"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "never.png"));
  }
}

// Under a tight memory limit (100 MB of address space, about three times what a run takes)
// an exercise file of 300 MB, most of it one line, is read line by line and its screen shown;
// a script that parses into more than the limit is told in one line and ends with code 6.
TEST_F(ProgramFaults, UnderATightMemoryLimitNothingAborts) {
  if (tool_test::kSanitized) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  std::filesystem::resize_file(dir_ / "data" / "TowW3.Txt", 300u << 20);  // zeros after the screens
  WriteAll(dir_ / "pairs.script", "key Space Space 1 1\nshot pairs.png\n");
  std::string keys = "key";
  for (int i = 0; i < 2000000; ++i) keys += " a";
  WriteAll(dir_ / "keys.script", keys + "\n");
  const std::string limit = "ulimit -v 100000";
  const std::string game = Quote(MilimBinary().string()) + " --headless --data-dir data --script ";
  const auto pairs = tool_test::RunTool(dir_.path(), game + "pairs.script", limit);
  EXPECT_EQ(pairs.code, 3) << pairs.err;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "pairs.png"));
  const auto keys_run = tool_test::RunTool(dir_.path(), game + "keys.script", limit);
  EXPECT_EQ(keys_run.code, 6) << keys_run.err;
  EXPECT_EQ(keys_run.err, "milim: out of memory\n");
}

}  // namespace
}  // namespace milim::testing
