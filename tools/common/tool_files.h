// Files as the tools read and write them. An input is a regular file (never a folder, a pipe or
// a device) and is read within a size the caller sets; an output is written to a temporary file
// beside it and renamed over it, so that it is either wholly new or as it was; and no output may
// be the input itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output_file.h"

namespace milim::tools {

// A file that cannot be used; the message says why, without the file's name.
using platform::FileError;

// An input file, open for reading.
class InputFile {
 public:
  // Throws FileError when the path is missing, a folder, not a regular file (through links) or
  // cannot be opened.
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::uint64_t size() const { return size_; }
  // Up to n bytes; 0 at the end. Throws FileError when the file cannot be read.
  std::size_t Read(char* buffer, std::size_t n);
  // The rest of the file. Throws FileError when it holds more than max_bytes.
  std::string ReadAll(std::size_t max_bytes);
  std::vector<std::uint8_t> ReadAllBytes(std::size_t max_bytes);
  // Back to the first byte.
  void Rewind();
  // On past n bytes without reading them (past the end, Read gives 0).
  void Skip(std::uint64_t n);

 private:
  template <typename Bytes>
  Bytes ReadRest(std::size_t max_bytes);

  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// The whole of a file of at most max_bytes.
std::string ReadWholeFile(const std::string& path, std::size_t max_bytes);
std::vector<std::uint8_t> ReadWholeFileBytes(const std::string& path, std::size_t max_bytes);

// Throws FileError when `output` would be the file `input`: the same file (same device and
// inode, also through hard or symbolic links), or a name in the same folder that differs only in
// case (one file where case is ignored, as the game ignores it).
void RefuseSameFile(const std::string& input, const std::string& output);

// An output file, written whole or not at all (platform/output_file.h); the tools replace
// regular files only.
using platform::OutputFile;

void WriteWholeFile(const std::string& path, std::string_view bytes);

// Runs a tool's work: an exception that escapes it (out of memory above all) becomes one line
// "PROGRAM: reason" on standard error and `failure_code`. Also keeps a file size limit from
// killing the tool, so that a write past it fails like a full disk, and has a signal that ends
// the tool remove its temporary files first.
int RunGuarded(const char* program, int failure_code, const std::function<int()>& work);

}  // namespace milim::tools
