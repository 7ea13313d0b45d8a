// A signal that ends a tool in the middle of its work (SIGINT, SIGTERM, SIGHUP, SIGQUIT) leaves
// no temporary file behind: not the output's, beside it, nor the word list given to hspell, in
// TMPDIR; an older output stays as it was, and the tool ends by the signal itself. The runs are
// made long by inputs of some 20 MB (a second and more of work); the test waits for the
// temporary file to appear (inotify) and signals at once.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"

namespace milim {
namespace {

namespace fs = std::filesystem;

const std::string kAuthor = MILIM_AUTHOR_TOOL;

// `text` again and again, to some 20 MB.
std::string Repeated(const std::string& text) {
  std::string out;
  while (out.size() < (20u << 20)) out += text;
  return out;
}

struct SignalledRun {
  bool temporary_seen = false;
  int status = 0;
};

// Runs `args` in `dir` (TMPDIR is dir/tmp); once a file whose name begins with `prefix` is made
// in `watched`, sends `sig`. Returns the wait status.
SignalledRun RunAndSignal(const std::vector<std::string>& args, const fs::path& dir,
                          const fs::path& watched, const std::string& prefix, int sig) {
  SignalledRun run;
  const int watch = ::inotify_init1(IN_CLOEXEC);
  EXPECT_GE(watch, 0);
  EXPECT_GE(::inotify_add_watch(watch, watched.c_str(), IN_CREATE), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    // As at a terminal, whatever the test runner ignores.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(s, SIG_DFL);
    ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
      ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));  // readable at its end
  EXPECT_GE(ended, 0);
  alignas(inotify_event) char buffer[4096];
  while (!run.temporary_seen) {
    pollfd fds[2] = {{watch, POLLIN, 0}, {ended, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[0].revents & POLLIN) {
      const ssize_t n = ::read(watch, buffer, sizeof buffer);
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && std::string(event->name).starts_with(prefix))
          run.temporary_seen = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    } else if (fds[1].revents & POLLIN) {
      break;  // it ended before making the file
    }
  }
  if (run.temporary_seen) ::kill(pid, sig);
  ::waitpid(pid, &run.status, 0);
  ::close(ended);
  ::close(watch);
  return run;
}

TEST(ToolSignals, EndTheRunWithoutLeavingATemporaryFile) {
  testing::ScratchDir scratch;
  const fs::path dir = scratch.path();
  const fs::path fixture = fs::path(MILIM_SOURCE_DIR) / "tests/author/fixtures/TowW3.txt";
  const std::string source = testing::ReadAll(fixture);
  scratch.Write("big.txt", "kind: pairs\n" + Repeated(source.substr(source.find("screen 1"))));
  scratch.Write("big.Txt.in",
                Repeated(testing::ReadAll(fs::path(MILIM_SOURCE_DIR) / "data" / "TowW3.Txt")));
  fs::create_directories(dir / "out");
  fs::create_directories(dir / "tmp");
  const bool have_hspell = std::system("command -v hspell >/dev/null 2>&1") == 0;

  struct Case {
    std::vector<std::string> args;
    fs::path watched;
    std::string prefix;  // of the temporary file's name
  };
  std::vector<Case> cases = {
      {{kAuthor, "build", "big.txt", "out/big.Txt"}, dir / "out", ".big.Txt."},
      {{kAuthor, "extract", "--kind", "pairs", "big.Txt.in", "out/big.txt"},
       dir / "out",
       ".big.txt."},
  };
  if (have_hspell) cases.push_back({{kAuthor, "check", "big.txt"}, dir / "tmp", "milim-hspell-"});
  for (const Case& c : cases) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
      SCOPED_TRACE(c.args[1] + " ended by signal " + std::to_string(sig));
      scratch.Write("out/big.Txt", "the old file\r\n");
      scratch.Write("out/big.txt", "the old source\n");
      const SignalledRun run = RunAndSignal(c.args, dir, c.watched, c.prefix, sig);
      ASSERT_TRUE(run.temporary_seen) << "the run ended before it made its temporary file";
      EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == sig) << run.status;
      EXPECT_EQ(testing::FileNamesIn(dir / "tmp"), std::vector<std::string>{});
      EXPECT_EQ(testing::ReadAll(dir / "out/big.Txt"), "the old file\r\n");
      EXPECT_EQ(testing::ReadAll(dir / "out/big.txt"), "the old source\n");
      EXPECT_EQ(testing::FileNamesIn(dir / "out").size(), 2u);
    }
  }
  if (!have_hspell) GTEST_SKIP() << "hspell is not installed: its word list was not tried";
}

}  // namespace
}  // namespace milim
