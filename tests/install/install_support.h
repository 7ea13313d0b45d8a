// Helpers for the install tests: temporary folders, running commands, reading what they made.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace milim::install_test {

namespace fs = std::filesystem;

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct Result {
  int code = -1;
  std::string output;  // standard output and standard error together
};

inline Result Shell(const std::string& command) {
  Result r;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
  const int status = ::pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline bool HaveProgram(const std::string& name) {
  return Shell("command -v " + Quote(name)).code == 0;
}

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep))
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// The value of KEY in the [Desktop Entry] group of a desktop file.
inline std::optional<std::string> DesktopValue(const std::string& text, const std::string& key) {
  bool in_group = false;
  for (const std::string& line : Split(text, '\n')) {
    if (line.front() == '[') {
      in_group = line == "[Desktop Entry]";
      continue;
    }
    if (in_group && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return std::nullopt;
}

// Width and height from a PNG file's header.
inline std::pair<int, int> PngSize(const fs::path& path) {
  const std::string b = ReadText(path);
  if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be = [&](std::size_t at) {
    return int((unsigned char)b[at]) << 24 | int((unsigned char)b[at + 1]) << 16 |
           int((unsigned char)b[at + 2]) << 8 | int((unsigned char)b[at + 3]);
  };
  return {be(16), be(20)};
}

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  explicit TempDir(const std::string& stem) {
    std::string templ = (fs::temp_directory_path() / (stem + "_XXXXXX")).string();
    if (::mkdtemp(templ.data()) == nullptr) ADD_FAILURE() << "cannot make " << templ;
    path_ = templ;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// `cmake --install` of this build with DESTDIR and the given prefix.
inline Result InstallTo(const fs::path& destdir, const std::string& prefix) {
  return Shell("DESTDIR=" + Quote(destdir.string()) + " " + Quote(MILIM_CMAKE) + " --install " +
               Quote(MILIM_BINARY_DIR) + " --prefix " + Quote(prefix));
}

inline std::vector<std::string> InstalledPrograms() {
  return Split(MILIM_PROGRAMS, ',');
}

}  // namespace milim::install_test
