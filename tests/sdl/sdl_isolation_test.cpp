/*
 * Searches the source tree on disk, line by line, for includes of SDL headers and fails with the
 * first file found outside src/sdl.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace milim::platform {
namespace {

// Only the window backend talks to SDL.
TEST(SdlIsolation, NoFileOutsideThePlatformIncludesSdl) {
  const std::filesystem::path root = MILIM_SOURCE_DIR;
  // Case matters: <SDL.h> and "SDL2/SDL.h" match, "sdl/sdl_backend.h" does not.
  const std::regex include_sdl(R"(^\s*#\s*include\s*[<"]SDL)");
  std::vector<std::string> offenders;
  int scanned = 0;
  for (const char* top : {"src", "tests", "tools", "bench", "fuzz"}) {
    if (!std::filesystem::exists(root / top)) continue;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / top)) {
      if (!e.is_regular_file()) continue;
      const auto ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc") continue;
      const auto rel = std::filesystem::relative(e.path(), root).string();
      if (rel.rfind("src/sdl/", 0) == 0) continue;
      ++scanned;
      std::ifstream in(e.path());
      std::string line;
      while (std::getline(in, line))
        if (std::regex_search(line, include_sdl)) offenders.push_back(rel);
    }
  }
  // A wrong root would scan nothing and find no offenders.
  EXPECT_GT(scanned, 0);
  // front() is evaluated only on failure, when the list has an entry.
  EXPECT_TRUE(offenders.empty()) << offenders.front();
}

}  // namespace
}  // namespace milim::platform
