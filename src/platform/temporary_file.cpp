#include "platform/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace milim::platform {

namespace {

// A tool holds at most two temporary files at once (an output, and hspell's word list); the
// headless game one shot and the recording.
constexpr int kSlots = 8;
constexpr std::size_t kMostPath = 4096;

struct Slot {
  bool taken = false;              // by a TemporaryFile; only the main flow reads it
  std::atomic<bool> armed{false};  // the path is whole and the handler removes it
  char path[kMostPath] = {};
};

Slot slots[kSlots];

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGXCPU};

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kSignals) sigaddset(&set, sig);
  return set;
}

// Only async-signal-safe calls: unlink and raise. SA_RESETHAND has put the default action back,
// and the signal is held until the handler returns, when it ends the tool.
void OnSignal(int sig) {
  const int saved = errno;
  for (Slot& slot : slots)
    if (slot.armed.load(std::memory_order_acquire)) ::unlink(slot.path);
  ::raise(sig);
  errno = saved;
}

int Register(const std::string& path) {
  if (path.size() >= kMostPath) return -1;
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = slots[i];
    if (slot.taken) continue;
    slot.taken = true;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.armed.store(true, std::memory_order_release);
    return i;
  }
  return -1;
}

void Unregister(int i) {
  if (i < 0) return;
  slots[i].armed.store(false, std::memory_order_release);
  slots[i].taken = false;
}

}  // namespace

void RemoveTemporaryFilesOnSignal() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_mask = HandledSignals();
  action.sa_flags = SA_RESETHAND;
  for (int sig : kSignals) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
}

TemporaryFile::TemporaryFile(std::string pattern) : path_(std::move(pattern)) {
  const sigset_t handled = HandledSignals();
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &handled, &before);
  fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
  const int error = errno;
  made_ = fd_ >= 0;
  if (made_) slot_ = Register(path_);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = error;
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) ::close(fd_);
  if (made_ && !kept_) ::unlink(path_.c_str());
  Unregister(slot_);
}

bool TemporaryFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

int TemporaryFile::Close() {
  const int closed = fd_ >= 0 ? ::close(fd_) : 0;
  fd_ = -1;
  return closed;
}

void TemporaryFile::Keep() {
  kept_ = true;
  Unregister(slot_);
  slot_ = -1;
}

}  // namespace milim::platform
