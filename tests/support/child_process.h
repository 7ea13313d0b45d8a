// Running the built `milim` as a child process: its exit code or the signal that ended it, its
// standard error, and a bound on how long it may take (a run over the bound counts as hung).
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"

namespace milim::testing {

inline std::filesystem::path MilimBinary() {
  return std::filesystem::path(MILIM_BINARY_DIR) / "src" / "app" / "milim";
}

struct ChildEnd {
  bool hung = false;   // still running at the bound; it was killed
  int exit_code = -1;  // when it exited
  int signal = 0;      // when a signal ended it
  std::string err;     // its standard error
  bool Exited(int code) const { return !hung && signal == 0 && exit_code == code; }
  std::string Describe() const {
    if (hung) return "hung (killed at the time bound)";
    if (signal != 0) return "ended by signal " + std::to_string(signal) + ": " + err;
    return "exit code " + std::to_string(exit_code) + ": " + err;
  }
};

struct ChildOptions {
  std::filesystem::path dir;                              // its current folder
  std::map<std::string, std::optional<std::string>> env;  // set, or unset when empty
  std::chrono::seconds bound{120};
  std::optional<rlim_t> file_size_limit;      // bytes a file it writes may have (ulimit -f)
  std::optional<rlim_t> address_space_limit;  // bytes of address space it may take (ulimit -v)
};

// A started child. Its standard input is /dev/null, its output goes to files in `dir`.
class Child {
 public:
  Child(const std::vector<std::string>& args, const ChildOptions& o) : options_(o) {
    static int serial = 0;
    const std::string tag = std::to_string(::getpid()) + "_" + std::to_string(++serial);
    err_file_ = o.dir / ("stderr_" + tag + ".txt");
    out_file_ = o.dir / ("stdout_" + tag + ".txt");
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(o.dir.c_str()) != 0) ::_exit(126);
      if (o.file_size_limit) {
        const rlimit limit{*o.file_size_limit, *o.file_size_limit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
      }

      for (const auto& [name, value] : o.env) {
        if (value) {
          ::setenv(name.c_str(), value->c_str(), 1);
        } else {
          ::unsetenv(name.c_str());
        }
      }
      std::FILE* in = std::freopen("/dev/null", "rb", stdin);
      std::FILE* out = std::freopen(out_file_.c_str(), "wb", stdout);
      std::FILE* err = std::freopen(err_file_.c_str(), "wb", stderr);
      if (in == nullptr || out == nullptr || err == nullptr) ::_exit(126);
      std::vector<char*> argv;
      const std::string exe = MilimBinary().string();
      argv.push_back(const_cast<char*>(exe.c_str()));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      // Last: this copy of the test program may take no more memory once it is set.
      if (o.address_space_limit) {
        const rlimit limit{*o.address_space_limit, *o.address_space_limit};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
      }
      ::execv(exe.c_str(), argv.data());
      ::_exit(127);
    }
    started_ = std::chrono::steady_clock::now();
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  void Signal(int sig) const { ::kill(pid_, sig); }

  // Whether it has ended (collecting its end when it has); never waits.
  bool Poll() {
    if (reaped_) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    Collect(status);
    return true;
  }

  // Waits for the end, at most until the bound; then kills it and reports it as hung.
  const ChildEnd& Wait() {
    while (!Poll()) {
      if (std::chrono::steady_clock::now() - started_ > options_.bound) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        Collect(status);
        end_.hung = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return end_;
  }
  bool OverBound() const { return std::chrono::steady_clock::now() - started_ > options_.bound; }
  const ChildEnd& end() const { return end_; }

  // The bytes it has read so far (rchar of /proc/PID/io); 0 once it has ended.
  std::uint64_t BytesRead() const {
    std::ifstream io("/proc/" + std::to_string(pid_) + "/io");
    std::string field;
    std::uint64_t value = 0;
    while (io >> field >> value)
      if (field == "rchar:") return value;
    return 0;
  }

  // Waits while it runs (within the bound) until `ready` holds; whether it does.
  template <class Ready>
  bool RunsUntil(Ready ready) {
    while (!Poll() && !OverBound()) {
      if (ready()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

 private:
  void Collect(int status) {
    reaped_ = true;
    if (WIFEXITED(status)) end_.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end_.signal = WTERMSIG(status);
    end_.err = ReadAll(err_file_);
    std::filesystem::remove(err_file_);
    std::filesystem::remove(out_file_);
  }

  ChildOptions options_;
  pid_t pid_ = -1;
  bool reaped_ = false;
  ChildEnd end_;
  std::filesystem::path err_file_, out_file_;
  std::chrono::steady_clock::time_point started_;
};

inline ChildEnd RunMilim(const std::vector<std::string>& args, const ChildOptions& o) {
  Child c(args, o);
  return c.Wait();
}

// Runs every command line, `jobs` at a time, each in its own options; the ends in the same order.
inline std::vector<ChildEnd> RunAll(const std::vector<std::vector<std::string>>& commands,
                                    const std::vector<ChildOptions>& options, int jobs) {
  std::vector<ChildEnd> ends(commands.size());
  std::vector<std::pair<std::size_t, std::unique_ptr<Child>>> running;
  std::size_t next = 0;
  while (next < commands.size() || !running.empty()) {
    while (next < commands.size() && static_cast<int>(running.size()) < jobs) {
      running.emplace_back(next, std::make_unique<Child>(commands[next], options[next]));
      ++next;
    }
    for (std::size_t i = 0; i < running.size();) {
      Child& c = *running[i].second;
      if (c.Poll() || c.OverBound()) {
        ends[running[i].first] = c.Wait();
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    if (!running.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return ends;
}

inline int ParallelJobs() {
  const char* v = std::getenv("MILIM_TEST_JOBS");
  if (v != nullptr && std::atoi(v) > 0) return std::atoi(v);
  return 2;
}

}  // namespace milim::testing
