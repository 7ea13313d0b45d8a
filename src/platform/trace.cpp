// The trace that MILIM_TRACE asks for.
#include "platform/trace.h"

#include <chrono>
#include <cstdarg>
#include <cstdlib>

namespace milim::platform {

std::uint64_t MonoNs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

Trace::Trace() {
  const char* path = std::getenv("MILIM_TRACE");
  if (path == nullptr || *path == 0) return;
  file_ = std::fopen(path, "w");
  if (file_ == nullptr) std::fprintf(stderr, "milim: cannot write the trace %s\n", path);
}

Trace::~Trace() {
  if (file_ != nullptr) std::fclose(file_);
}

void Trace::Line(const char* format, ...) {
  if (file_ == nullptr) return;
  std::lock_guard<std::mutex> lock(mutex_);
  va_list args;
  va_start(args, format);
  std::vfprintf(file_, format, args);
  va_end(args);
  std::fputc('\n', file_);
  // Audio lines come many a second; every other line is flushed at once, which keeps the trace
  // whole when the run is killed.
  if (++unflushed_ >= 64 || format[0] != 'a') {
    std::fflush(file_);
    unflushed_ = 0;
  }
}

}  // namespace milim::platform
