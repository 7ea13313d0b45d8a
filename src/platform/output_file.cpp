// Outputs through a temporary file and rename, streams in place, and the same-file test.
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace milim::platform {

namespace fs = std::filesystem;

namespace {

std::string Reason(int error) {
  return std::strerror(error);
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool SameObject(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string FolderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

// The path with a symbolic link at its end followed (to a target that may not exist yet).
std::string Resolved(const std::string& path) {
  struct stat link;
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  std::error_code ec;
  const fs::path target = fs::weakly_canonical(path, ec);
  return ec ? path : target.string();
}

// /dev/stdout, /dev/fd/N and /proc/self/fd/N name a file the process has open: it is written as
// it is, never replaced.
bool NamesAnOpenFile(const std::string& path) {
  return path == "/dev/stdout" || path == "/dev/stderr" || path.starts_with("/dev/fd/") ||
         path.starts_with("/proc/");
}

}  // namespace

std::string NotAFileReason(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a named pipe, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  return "is not a regular file";
}

SameFile CompareFiles(const std::string& input, const std::string& output) {
  struct stat in, out;
  if (::stat(input.c_str(), &in) != 0) return SameFile::kNo;
  if (::stat(output.c_str(), &out) == 0 && SameObject(in, out)) return SameFile::kItself;
  for (const std::string& name : {output, Resolved(output)})
    if (SameNameButForCase(input, name)) return SameFile::kButForCase;
  return SameFile::kNo;
}

bool SameNameButForCase(const std::string& a, const std::string& b) {
  struct stat a_dir, b_dir;
  return ::stat(FolderOf(a).c_str(), &a_dir) == 0 && ::stat(FolderOf(b).c_str(), &b_dir) == 0 &&
         SameObject(a_dir, b_dir) &&
         Lower(fs::path(a).filename().string()) == Lower(fs::path(b).filename().string());
}

OutputFile::OutputFile(const std::string& path, Others others, bool (*interrupted)())
    : interrupted_(interrupted) {
  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  const bool stream_kind = exists && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode));
  if (others == Others::kStreamed && (stream_kind || (exists && NamesAnOpenFile(path) &&
                                                      S_ISREG(st.st_mode)))) {
    target_ = path;
    streamed_ = true;
    // Without blocking, so that a pipe with no reader fails at once (ENXIO); then blocking, so
    // that a slow reader is waited for.
    fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0 && errno == ENXIO) throw FileError("is a named pipe that no program reads");
    if (fd_ < 0) throw FileError("cannot be written: " + Reason(errno));
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return;
  }
  target_ = Resolved(path);
  mode_t mode = 0;
  if (::stat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) throw FileError(NotAFileReason(st.st_mode) + "; it is not replaced");
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  const fs::path target(target_);
  temp_.emplace(
      (fs::path(FolderOf(target_)) / ("." + target.filename().string() + ".XXXXXX")).string());
  if (!temp_->valid()) throw FileError("cannot be written: " + Reason(errno));
  fd_ = temp_->fd();
  ::fchmod(fd_, mode);
}

// The temporary file closes and goes with temp_ unless it was committed.
OutputFile::~OutputFile() {
  if (streamed_ && fd_ >= 0) ::close(fd_);
}

void OutputFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    // A signal breaks off a write that waits for a stream's reader: with nothing written yet
    // (EINTR) or after some bytes (fewer than asked). Going on would wait again.
    const bool cut_short = (n < 0 && errno == EINTR) || (n > 0 && std::size_t(n) < bytes.size());
    if (streamed_ && cut_short && interrupted_ != nullptr && interrupted_())
      throw FileError("interrupted by a signal");
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw FileError("cannot be written: " + Reason(n < 0 ? errno : ENOSPC));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool OutputFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
  if (::lseek(fd_, 0, SEEK_CUR) < 0) return false;
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw FileError("cannot be written: " + Reason(n < 0 ? errno : ENOSPC));
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

void OutputFile::Commit() {
  if (!streamed_ && ::fsync(fd_) != 0) throw FileError("cannot be written: " + Reason(errno));
  const int closed = streamed_ ? ::close(fd_) : temp_->Close();
  fd_ = -1;
  if (closed != 0) throw FileError("cannot be written: " + Reason(errno));
  if (!streamed_) {
    if (::rename(temp_->path().c_str(), target_.c_str()) != 0)
      throw FileError("cannot be written: " + Reason(errno));
    temp_->Keep();
  }
}

}  // namespace milim::platform
