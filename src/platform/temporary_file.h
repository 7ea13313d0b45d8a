// Temporary files that never outlive the program: removed when they are done with, and also,
// in a tool that sets the handlers, when a signal ends it (SIGINT, SIGTERM, SIGHUP, SIGQUIT and
// the other signals that end a process without a core of its own making). The game ends in
// order on its signals (signals.cpp), and its temporary files go with their owners.
#pragma once

#include <string>
#include <string_view>

namespace milim::platform {

// Sets the handlers once, at the start of a tool: a signal that would end the tool first removes
// every temporary file that exists, then ends it as it would have ended without the handler (the
// same signal, the same exit status). A signal ignored when the tool starts (as nohup ignores
// SIGHUP) stays ignored.
void RemoveTemporaryFilesOnSignal();

// A temporary file, made and registered with the signals held back so that none can come
// between the two; the registry is a table of fixed size that the handler reads without
// allocating or locking.
class TemporaryFile {
 public:
  // `pattern` ends in "XXXXXX", which is replaced as mkostemp replaces it. valid() tells whether
  // the file was made (errno says why not).
  explicit TemporaryFile(std::string pattern);
  // Closes and removes the file unless it was kept.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool valid() const { return made_; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // Writes all the bytes; false when they cannot be written (errno says why: ENOSPC for a full
  // disk).
  bool Write(std::string_view bytes);
  // Closes the file; returns close's result (errno set when it fails).
  int Close();
  // The file has been renamed to its place: it is no longer removed, here nor on a signal.
  void Keep();

 private:
  std::string path_;
  int fd_ = -1;
  bool made_ = false;
  int slot_ = -1;  // in the registry; -1 when it is full or the path too long
  bool kept_ = false;
};

}  // namespace milim::platform
