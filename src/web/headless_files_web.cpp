// The headless backend writes its shots and recordings as files on a disk. The browser build
// refuses --headless, so nothing calls these; they say why nothing is written if anything does.
#include "platform/image_audio_files.h"

namespace milim::platform {

bool WriteScreenPng(const std::filesystem::path& file, const std::uint8_t*, const std::uint8_t*,
                    std::string& error) {
  error = "cannot write " + file.string() + ": the browser build writes no shots";
  return false;
}

bool WriteWav(const std::filesystem::path& file, const std::vector<std::int16_t>&, int,
              std::string& error) {
  error = "cannot write " + file.string() + ": the browser build writes no recordings";
  return false;
}

}  // namespace milim::platform
