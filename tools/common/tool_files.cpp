/*
 * Reads input files through a POSIX descriptor, writes outputs through platform::OutputFile, and
 * wraps a tool's work so that an escaping exception becomes an exit code. An InputFile looks at
 * the path, opens it, and then looks again at what it opened. Its reading, rewinding and skipping
 * share the descriptor's one offset, so ReadAll gives what lies after the current position. The
 * whole-file helpers open, read and close in one call.
 */
#include "tool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "platform/temporary_file.h"

namespace milim::tools {

namespace {

std::string Reason(int error) {
  return std::strerror(error);
}

// Why the path cannot be opened for reading, from what lstat and stat say of it.
std::string MissingReason(const std::string& path, int error) {
  struct stat link;
  if (error == ELOOP) return "is a symbolic link that loops";
  // stat follows links, so it gives ENOENT both for a missing path and for a link whose target is
  // missing; lstat looks at the link itself and tells the two apart.
  if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
    return "is a symbolic link to nothing";
  if (error == ENOENT) return "does not exist";
  return "cannot be opened: " + Reason(error);
}

std::string TooLarge(std::uint64_t size, std::size_t max_bytes) {
  return "has " + std::to_string(size) + " bytes, more than a file of its kind can need (at most " +
         std::to_string(max_bytes) + " are read)";
}

}  // namespace

InputFile::InputFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) throw FileError(MissingReason(path, errno));
  // Checked before open, because merely opening a device can have effects.
  if (!S_ISREG(st.st_mode)) throw FileError(platform::NotAFileReason(st.st_mode));
  // Without blocking, in case the path has become a pipe meanwhile; fstat tells what was opened.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) throw FileError(MissingReason(path, errno));
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    throw FileError(platform::NotAFileReason(st.st_mode));
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  size_ = static_cast<std::uint64_t>(st.st_size);
}

// Does not run when the constructor throws, which is why the constructor closes the descriptor
// itself before its last throw.
InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t InputFile::Read(char* buffer, std::size_t n) {
  while (true) {
    const ssize_t got = ::read(fd_, buffer, n);
    if (got >= 0) return static_cast<std::size_t>(got);
    // A signal that arrives before any byte was read gives EINTR, which is no failure: the read is
    // tried again.
    if (errno != EINTR) throw FileError("cannot be read: " + Reason(errno));
  }
}

// The size seen at opening is just a first guess for the buffer; reading goes on until Read gives
// 0, so a file that has since grown or shrunk is still read to its real end. The first check
// compares the size of the whole file, even when part of it has already been read or skipped.
template <typename Bytes>
Bytes InputFile::ReadRest(std::size_t max_bytes) {
  if (size_ > max_bytes) throw FileError(TooLarge(size_, max_bytes));
  // One byte beyond the most tells a file that has grown past it.
  const std::size_t most = max_bytes < SIZE_MAX ? max_bytes + 1 : max_bytes;
  Bytes bytes(static_cast<std::size_t>(size_), 0);
  std::size_t have = 0;
  while (true) {
    // A full buffer must grow before the next Read, since asking for 0 bytes gives 0 and would
    // look like the end. With max_bytes 100 and a file of 100 bytes, it grows by min(65536, 101 -
    // 100) = 1. If Read then gives 0, the file is accepted; if it gives a byte, the next pass
    // finds 101 > 100 and throws.
    if (have == bytes.size()) {
      if (bytes.size() > max_bytes) throw FileError(TooLarge(bytes.size(), max_bytes));
      bytes.resize(bytes.size() + std::min<std::size_t>(65536, most - bytes.size()));
    }
    const std::size_t got =
        Read(reinterpret_cast<char*>(bytes.data()) + have, bytes.size() - have);
    if (got == 0) break;
    have += got;
  }
  // Drops the zero bytes left from growing the buffer.
  bytes.resize(have);
  return bytes;
}

std::string InputFile::ReadAll(std::size_t max_bytes) {
  return ReadRest<std::string>(max_bytes);
}

std::vector<std::uint8_t> InputFile::ReadAllBytes(std::size_t max_bytes) {
  return ReadRest<std::vector<std::uint8_t>>(max_bytes);
}

void InputFile::Rewind() {
  if (::lseek(fd_, 0, SEEK_SET) != 0) throw FileError("cannot be read: " + Reason(errno));
}

void InputFile::Skip(std::uint64_t n) {
  const auto most = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  // off_t is signed, so a larger n is capped before the cast instead of turning negative.
  if (::lseek(fd_, static_cast<off_t>(std::min(n, most)), SEEK_CUR) < 0)
    throw FileError("cannot be read: " + Reason(errno));
}

std::string ReadWholeFile(const std::string& path, std::size_t max_bytes) {
  InputFile file(path);
  return file.ReadAll(max_bytes);
}

std::vector<std::uint8_t> ReadWholeFileBytes(const std::string& path, std::size_t max_bytes) {
  InputFile file(path);
  return file.ReadAllBytes(max_bytes);
}

void RefuseSameFile(const std::string& input, const std::string& output) {
  switch (platform::CompareFiles(input, output)) {
    case platform::SameFile::kNo:
      return;
    case platform::SameFile::kItself:
      throw FileError("is the input file itself; choose another name for the output");
    case platform::SameFile::kButForCase:
      throw FileError(
          "differs from the input file only in case, and where case is ignored they are one "
          "file; choose another name for the output");
  }
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  OutputFile out(path);
  out.Write(bytes);
  // The new content takes the path at this step; an exception from Write leaves the old file in
  // place.
  out.Commit();
}

int RunGuarded(const char* program, int failure_code, const std::function<int()>& work) {
  std::signal(SIGXFSZ, SIG_IGN);
  platform::RemoveTemporaryFilesOnSignal();
  try {
    return work();
  } catch (const std::bad_alloc&) {
    // This handler stands first because bad_alloc derives from std::exception and would otherwise
    // be caught below.
    std::fprintf(stderr, "%s: out of memory\n", program);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: stopped by an unexpected failure\n", program);
  }
  return failure_code;
}

}  // namespace milim::tools
