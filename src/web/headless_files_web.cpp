// The headless backend writes its shots and recordings as files on a disk. The browser build
// refuses --headless, so nothing calls these; they say why nothing is written if anything does.
#include "platform/image_audio_files.h"

namespace milim::platform {

bool WriteScreenPng(const std::filesystem::path& file, const std::uint8_t*, const std::uint8_t*,
                    std::string& error) {
  error = "cannot write " + file.string() + ": the browser build writes no shots";
  return false;
}

WavStream::~WavStream() = default;

bool WavStream::Open(const std::filesystem::path& file, int, std::uint64_t limit_bytes,
                     std::string& error) {
  path_ = file;
  limit_bytes_ = limit_bytes;
  error = "cannot write " + file.string() + ": the browser build writes no recordings";
  return false;
}

WavStream::Append WavStream::Write(const std::int16_t*, std::size_t, std::string& error) {
  error = "the browser build writes no recordings";
  return Append::kFailed;
}

bool WavStream::Close(std::string&) {
  return true;
}

}  // namespace milim::platform
