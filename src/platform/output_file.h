// Files written whole or not at all, and outputs told apart from the files a program reads.
// Shared by the headless backend (shots, the recording) and the tools (their outputs).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/temporary_file.h"

namespace milim::platform {

// A file that cannot be used; the message says why, without the file's name.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Why a file of this mode (from stat) is not a regular file: "is a folder, not a file", ...
std::string NotAFileReason(mode_t mode);

// Whether writing `output` would write the file `input`.
enum class SameFile {
  kNo,
  kItself,      // the same device and inode, also through hard or symbolic links
  kButForCase,  // a name in the same folder that differs only in case: one file where case is
                // ignored, as the game ignores it
};
SameFile CompareFiles(const std::string& input, const std::string& output);
// Whether two names, of files that need not exist yet, stand in the same folder and differ at
// most in case.
bool SameNameButForCase(const std::string& a, const std::string& b);

// An output file: written to a temporary file in the same folder, which Commit renames over the
// target (the target of a symbolic link, when the path is one). Until then the old file is
// untouched; when it is never committed, the temporary file is removed (also when a signal ends
// a tool that removes its temporary files on signals).
class OutputFile {
 public:
  // What becomes of a target that is not a regular file.
  enum class Others {
    kRefused,  // only a regular file (or none) is replaced
    // A named pipe or a character device (/dev/null), and a path that names a file the
    // process has open (/dev/stdout, /dev/fd/N), is written in place as a stream; a named pipe
    // that no program reads is refused at once rather than waited for.
    kStreamed,
  };
  // `interrupted`, when given, is asked when a signal breaks off a write to a stream that
  // waits (a pipe whose reader is slow): true gives the write up with a FileError.
  // Throws FileError when the path is a folder or another kind of file that is not written,
  // or when no temporary file can be made beside it.
  explicit OutputFile(const std::string& path, Others others = Others::kRefused,
                      bool (*interrupted)() = nullptr);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Throw FileError when the bytes cannot be written (a full disk, a file size limit).
  void Write(std::string_view bytes);
  // Writes at `offset` of the file; false, writing nothing, when the target cannot seek (a
  // pipe). Throws FileError when the bytes cannot be written.
  bool WriteAt(std::uint64_t offset, std::string_view bytes);
  // Puts the file in place: renames the temporary file over the target (after fsync), or
  // closes a stream.
  void Commit();
  bool streamed() const { return streamed_; }

 private:
  std::string target_;
  std::optional<TemporaryFile> temp_;  // none for a stream
  int fd_ = -1;  // the temporary file's, or the stream's
  bool streamed_ = false;
  bool (*interrupted_)() = nullptr;
};

}  // namespace milim::platform
