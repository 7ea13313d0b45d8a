// A virtual X server that a test starts and may end itself: Xvfb on a display it chooses
// (-displayfd: no two servers ever take the same number), for runs that need to see the
// display go away.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace milim::testing {

class VirtualDisplay {
 public:
  // Starts Xvfb with one screen of `screen` ("WIDTHxHEIGHTxDEPTH"); Name() is empty when it did
  // not come up within `wait_ms`.
  explicit VirtualDisplay(const std::string& screen, int wait_ms = 60000) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      // Its notes on the display numbers it tried and found taken are of no interest.
      if (std::freopen("/dev/null", "w", stderr) == nullptr) ::_exit(126);
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (pid_ > 0 && ::poll(&p, 1, wait_ms) == 1) {
      char c;
      if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    ::close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() { End(); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& Name() const { return name_; }
  // Ends the server at once, as a crash or a lost connection would for its clients.
  void End() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace milim::testing
