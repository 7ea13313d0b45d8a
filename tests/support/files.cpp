/*
 * Gives each test a folder under the build tree and moves whole files in and out as raw bytes.
 * FreshDataDir takes its folder from FreshTestDir before handing it to the platform, and both
 * ScratchDir::Write and WriteLines end in WriteAll, so line breaks reach the disk exactly as
 * given.
 */
#include "support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/platform.h"

namespace milim::testing {

std::filesystem::path FreshTestDir(std::string_view part) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info == nullptr ? "outside_a_test"
                                     : std::string(info->test_suite_name()) + "." + info->name();
  if (!part.empty()) name += "." + std::string(part);
  // Named by a hash: the programs run in it put sockets there, whose paths must stay short.
  char hex[17];
  // Sixteen zero-padded hex digits and the terminating NUL fill the 17 bytes exactly.
  std::snprintf(hex, sizeof hex, "%016zx", std::hash<std::string>{}(name));
  const auto dir = std::filesystem::path(MILIM_BINARY_DIR) / "test_files" / hex;
  // A folder that does not exist yet is no error here. A second call with the same part in one
  // test wipes what the first call's folder held.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  WriteAll(path_ / name, bytes);
}

std::filesystem::path FreshDataDir() {
  const auto dir = FreshTestDir();
  platform::SetDataDir(dir);
  return dir;
}

std::vector<std::string> FileNamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  // The directory iterator promises no order, so sorting keeps comparisons with a fixed list
  // stable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  // A missing file and an empty one both come back as an empty string.
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteLines(const std::filesystem::path& file, const std::vector<std::string>& lines,
                bool final_break) {
  std::string bytes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bytes += lines[i];
    // Without final_break, "a" and "b" become a CR LF b; no lines at all give an empty file either
    // way.
    if (final_break || i + 1 < lines.size()) bytes += "\r\n";
  }
  WriteAll(file, bytes);
}

}  // namespace milim::testing
