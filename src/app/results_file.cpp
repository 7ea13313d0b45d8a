#include "app/results_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <system_error>

#include "app/run_records.h"

namespace milim::app {

namespace {

std::string ErrnoText(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// Closes the file (and so lets go of its lock) however the write ends.
struct OpenFile {
  int fd = -1;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::optional<std::string> ResultsFile::Append(const std::string& line) const {
  if (path_.has_parent_path()) {
    std::error_code ignored;  // a folder that cannot be made shows as the file's open failing
    std::filesystem::create_directories(path_.parent_path(), ignored);
  }
  OpenFile f;
  f.fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (f.fd < 0) return ErrnoText("cannot open it");
  int locked;
  while ((locked = ::flock(f.fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (locked != 0) return ErrnoText("cannot lock it");
  // A line cut short by an earlier failure is ended first, so that this record stands alone.
  std::string text;
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) return ErrnoText("cannot read its size");
  if (st.st_size > 0) {
    const int reader = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    char last = '\n';
    if (reader >= 0) {
      if (::pread(reader, &last, 1, st.st_size - 1) != 1) last = '\n';
      ::close(reader);
    }
    if (last != '\n') text += '\n';
  }
  text += line;
  text += '\n';
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(f.fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return ErrnoText("cannot write it");
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(f.fd) != 0) return ErrnoText("cannot flush it to the disk");
  const int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0) return ErrnoText("cannot close it");
  return std::nullopt;
}

std::optional<std::string> ResultsFile::Keep(const RunRecord& record) {
  std::optional<std::string> error = Append(RecordLine(record, NewRecordId(), LocalTimeIso8601()));
  if (error)
    std::cerr << "milim: the run of " << record.pupil << " was not recorded in " << path_.string()
              << ": " << *error << "; the game goes on\n";
  return error;
}

}  // namespace milim::app
