// Helpers for the install tests: temporary folders, running commands, reading what they made.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "png_io.h"
#include "support/menu_keys.h"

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

// The value of KEY in a group of a desktop file, [Desktop Entry] unless told.
inline std::optional<std::string> DesktopValue(const std::string& text, const std::string& key,
                                               const std::string& group = "Desktop Entry") {
  bool in_group = false;
  for (const std::string& line : Split(text, '\n')) {
    if (line.front() == '[') {
      in_group = line == "[" + group + "]";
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

// Where an install under PREFIX puts the programs and the game's data, as Debian keeps games.
inline fs::path GamesDir(const fs::path& prefix) {
  return prefix / "games";
}
inline fs::path GameDataDir(const fs::path& prefix) {
  return prefix / "share/games/milim";
}

// Runs PROGRAM ARGS with WORK as its current folder.
inline Result RunIn(const fs::path& work, const fs::path& program, const std::string& args) {
  return Shell("cd " + Quote(work.string()) + " && " + Quote(program.string()) + " " + args +
               " </dev/null");
}

// Through one exercise: title, instructions, word pairs at the easy level, one answer, Esc,
// the intermission, the results, the intermission again, and the exit line; three shots.
inline const std::string ONE_EXERCISE_SCRIPT =
    "key Space Space 1 1\nshot exercise.png\nkey Enter\nshot answered.png\nkey Esc Space\n"
    "shot results.png\nkey Space Space " +
    milim::testing::ExitMenuKey() + "\n";

// PROGRAM, started without --data-dir in an empty folder, plays the exercise on its bundled
// data: its shots are those of the built game on the source tree's data.
inline ::testing::AssertionResult PlaysTheBundledExercise(const fs::path& program) {
  TempDir work("milim_installed_run"), reference("milim_reference_run");
  for (const fs::path* dir : {&work.path(), &reference.path()})
    std::ofstream(*dir / "run.script") << ONE_EXERCISE_SCRIPT;
  const Result run = RunIn(work.path(), program, "--headless --script run.script --seed 3");
  if (run.code != 0)
    return ::testing::AssertionFailure()
           << program << " ended with " << run.code << ": " << run.output;
  const Result ref = RunIn(reference.path(), fs::path(MILIM_BINARY_DIR) / "src/app/milim",
                           "--headless --script run.script --seed 3 --data-dir " +
                               Quote(std::string(MILIM_SOURCE_DIR) + "/data"));
  if (ref.code != 0) return ::testing::AssertionFailure() << "the reference run: " << ref.output;
  for (const char* shot : {"exercise.png", "answered.png", "results.png"}) {
    const pic::RgbaImage got = pic::ReadPng(pic::ReadFileBytes((work.path() / shot).string()));
    const pic::RgbaImage want =
        pic::ReadPng(pic::ReadFileBytes((reference.path() / shot).string()));
    if (!(got == want))
      return ::testing::AssertionFailure() << shot << " differs from the built game's";
  }
  return ::testing::AssertionSuccess();
}

// PROGRAM, started without --data-dir in an empty folder while DATA (its installed data) is
// missing, says so in one line naming both folders and ends with code 5.
inline ::testing::AssertionResult SaysItHasNoData(const fs::path& program, const fs::path& data) {
  TempDir work("milim_no_data");
  std::ofstream(work.path() / "run.script") << "shot nodata.png\nkey Space\n";
  const Result r = RunIn(work.path(), program, "--headless --script run.script");
  const std::string folder = "the current folder (" + fs::canonical(work.path()).string() + ")";
  if (r.code != 5 || std::count(r.output.begin(), r.output.end(), '\n') != 1 ||
      r.output.find(folder) == std::string::npos ||
      r.output.find(data.lexically_normal().string()) == std::string::npos)
    return ::testing::AssertionFailure() << "exit code " << r.code << ": " << r.output;
  return ::testing::AssertionSuccess();
}

}  // namespace milim::install_test
