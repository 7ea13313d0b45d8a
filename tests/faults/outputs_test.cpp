// A headless run's shots and recording when writing them fails: a file size limit, a full
// device, memory running out, a pipe whose reader does not read. The old file stays as it was,
// and the run ends with the code of what failed and its one line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli_support.h"
#include "author/tool_run.h"
#include "faults/fault_support.h"

namespace milim::testing {
namespace {

namespace fs = std::filesystem;

// Shots and a recording long enough to outgrow the limits below.
const std::string kShotScript = "key Space Space 1 1\nshot old.png\nkey Esc Space Space 6\n";
const std::string kRecordedScript = "key Space Space\nwait 2000\nkey 6\n";

class OutputFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyData(dir_ / "data");
    WriteAll(dir_ / "shot.script", kShotScript);
    WriteAll(dir_ / "rec.script", kRecordedScript);
  }
  ChildOptions Options() const {
    ChildOptions o;
    o.dir = dir_.path();
    return o;
  }
  // The folder's names, the hidden ones (temporary files) among them.
  ScratchDir dir_{"faults_outputs"};
};

// Past a file size limit (a kilobyte: a shot takes a few, the recording hundreds) the write
// fails as on a full disk: the old file stays, the run ends with code 4 and says why.
TEST_F(OutputFaults, AWritePastTheFileSizeLimitLeavesTheOldFile) {
  struct Case {
    std::vector<std::string> args;
    std::string file;
  };
  const std::vector<Case> cases = {
      {{"--script", "shot.script"}, "old.png"},
      {{"--script", "rec.script", "--record-audio", "old.wav"}, "old.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteAll(dir_ / c.file, "old");
    ChildOptions o = Options();
    o.file_size_limit = 1024;
    std::vector<std::string> args = {"--headless", "--data-dir", "data"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ChildEnd end = RunMilim(args, o);
    EXPECT_TRUE(end.Exited(4)) << end.Describe();
    EXPECT_EQ(end.err, "milim: " + c.file + ": cannot be written: File too large\n");
    EXPECT_EQ(ReadAll(dir_ / c.file), "old");
  }
  EXPECT_EQ(FileNamesIn(dir_.path()), (std::vector<std::string>{"data", "old.png", "old.wav",
                                                          "rec.script", "shot.script"}));
}

// On a real device that is full (a small tmpfs, mounted in a mount namespace of its own where
// user namespaces or root allow it): the old shot and recording stay, no temporary file is
// left, and each run ends with code 4. The device goes with the namespace, so what it held is
// copied out before.
TEST_F(OutputFaults, AFullDeviceLeavesTheOldFiles) {
  const std::string game = Quote(MilimBinary().string());
  fs::create_directories(dir_ / "full");
  fs::create_directories(dir_ / "after");
  const std::string inside =
      "mount -t tmpfs -o size=64k tmpfs full || exit 77\n"
      "printf old >full/old.png && printf old >full/old.wav || exit 1\n"
      "cat /dev/zero >full/filler 2>/dev/null\n"
      "sed 's|old.png|full/old.png|' shot.script >full.script\n" +
      game + " --headless --data-dir data --script full.script 2>after/shot.err\n"
             "echo $? >after/shot.code\n" +
      game + " --headless --data-dir data --script rec.script --record-audio full/old.wav "
             "2>after/rec.err\n"
             "echo $? >after/rec.code\n"
             "cp full/old.png full/old.wav after/ && ls -A full >after/listing\n";
  WriteAll(dir_ / "inside.sh", inside);
  const auto run = tool_test::RunTool(dir_.path(), "unshare -rm sh inside.sh");
  if (run.code == 77 || run.err.starts_with("unshare:"))
    GTEST_SKIP() << "no tmpfs of its own here: " << run.err;
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(ReadAll(dir_ / "after" / "shot.code"), "4\n");
  EXPECT_EQ(ReadAll(dir_ / "after" / "shot.err"),
            "milim: full/old.png: cannot be written: No space left on device\n");
  EXPECT_EQ(ReadAll(dir_ / "after" / "rec.code"), "4\n");
  EXPECT_EQ(ReadAll(dir_ / "after" / "rec.err"),
            "milim: full/old.wav: cannot be written: No space left on device\n");
  EXPECT_EQ(ReadAll(dir_ / "after" / "old.png"), "old");
  EXPECT_EQ(ReadAll(dir_ / "after" / "old.wav"), "old");
  EXPECT_EQ(ReadAll(dir_ / "after" / "listing"), "filler\nold.png\nold.wav\n");
}

// Memory running out anywhere in a run with a shot and a recording, the shot's encoding
// included, stops it with code 6 and one line, never as a write failure (4). The limits are
// the smallest address space a run needs and the steps below it; lower still, the system's
// libraries cannot load at all.
TEST_F(OutputFaults, MemoryRunningOutEndsWithSixInOneLine) {
  if (tool_test::kSanitized) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  auto run = [&](rlim_t kib) {
    ChildOptions o = Options();
    o.address_space_limit = kib << 10;
    return RunMilim({"--headless", "--data-dir", "data", "--script", "shot.script",
                     "--record-audio", "rec.wav"},
                    o);
  };
  // The smallest limit (to 4 KiB) under which the run ends itself.
  rlim_t low = 1024, high = 1u << 20;
  ASSERT_TRUE(run(high).Exited(0)) << run(high).Describe();
  while (high - low > 4) {
    const rlim_t mid = (low + high) / 2;
    (run(mid).Exited(0) ? high : low) = mid;
  }
  int stopped = 0;
  for (rlim_t kib = high - 8; kib + 200 > high; kib -= 8) {
    SCOPED_TRACE(std::to_string(kib) + " KiB");
    const ChildEnd end = run(kib);
    if (end.Exited(0)) continue;
    EXPECT_TRUE(end.Exited(6)) << end.Describe();
    EXPECT_EQ(end.err, "milim: out of memory\n");
    ++stopped;
  }
  EXPECT_GT(stopped, 0) << "no run below " << high << " KiB ran out of memory";
}

// A shot into a pipe whose reader has stopped reading waits for it; a termination signal ends
// the wait and the run in order (128 + 15), without a write failure said. The title picture is
// noise, so that its shot is far larger than the pipe holds.
TEST_F(OutputFaults, ASignalEndsAShotThatWaitsForItsReader) {
  WriteAll(dir_ / "data" / "Tavit.scr", std::string("\xFF\x00", 2) + RandomBytes(64000, 26));
  WriteAll(dir_ / "slow.script", "shot slow.fifo\nkey Space Space 6\n");
  ASSERT_EQ(::mkfifo((dir_ / "slow.fifo").c_str(), 0600), 0);
  // The reader is there before the run, with the smallest pipe, which the shot outgrows.
  const int reader = ::open((dir_ / "slow.fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int pipe_bytes = ::fcntl(reader, F_SETPIPE_SZ, 4096);
  ASSERT_GT(pipe_bytes, 0);
  ChildOptions o = Options();
  o.bound = std::chrono::seconds(60);
  Child child({"--headless", "--data-dir", "data", "--script", "slow.script"}, o);
  int held = 0;
  while (!child.Poll() && !child.OverBound() && held < pipe_bytes) {
    ::ioctl(reader, FIONREAD, &held);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(held, pipe_bytes) << "the shot never filled the pipe: " << child.Wait().Describe();
  child.Signal(SIGTERM);
  const ChildEnd& end = child.Wait();
  ::close(reader);
  EXPECT_TRUE(end.Exited(128 + SIGTERM)) << end.Describe();
  EXPECT_EQ(end.err, "");
}

}  // namespace
}  // namespace milim::testing
