// Shared pieces of the fault matrix: the game's files, copies of the data folder with one file
// damaged, and the scripts that take the program into the exercise that reads a file.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "kinds/exercise_kinds.h"
#include "support/child_process.h"
#include "support/shell_commands.h"

namespace milim::testing {

inline std::filesystem::path DataFolder() {
  return std::filesystem::path(MILIM_SOURCE_DIR) / "data";
}

inline std::string ReadData(const std::string& name) {
  return ReadAll(DataFolder() / name);
}

// ASAN_OPTIONS for a run that opens the window system's libraries: they keep memory to the end
// (X11, D-Bus), so leaks are checked in the headless runs instead.
inline std::string AsanOptionsWithoutLeakChecks() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return std::string(asan ? asan : "") + (asan ? ":" : "") + "detect_leaks=0";
}

// The exercise files: every kind of the table at every level.
struct ExerciseFile {
  std::string name;                 // e.g. "TowW3.Txt"
  const kinds::ExerciseKind* kind;  // its menu digit opens it
  // The difficulty line that opens it: '1' easy (level 3) .. '3' hard (level 1).
  char level_key;
};

inline std::vector<ExerciseFile> ExerciseFiles() {
  std::vector<ExerciseFile> files;
  for (const kinds::ExerciseKind& kind : kinds::kKinds)
    for (char level : kinds::kLevelDigits)
      files.push_back({kinds::FileName(kind, level), &kind, static_cast<char>('1' + '3' - level)});
  return files;
}

// Every file of the data folder, copied into `dir`.
inline void CopyData(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  for (const auto& e : std::filesystem::directory_iterator(DataFolder()))
    std::filesystem::copy_file(e.path(), dir / e.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
}

// Splits at CR LF, keeping each line's end with it.
inline std::vector<std::string> LinesWithEnds(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    end = end == std::string::npos ? bytes.size() : end + 2;
    lines.push_back(bytes.substr(start, end - start));
    start = end;
  }
  return lines;
}

inline std::string RandomBytes(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

}  // namespace milim::testing

namespace milim::testing {

// An item-screen exercise file in which every answer and every bank word is the same word, so
// that every Enter on an open item is a right answer and plays a prize.
inline std::string AllAnswersAlike(int screens) {
  std::string s;
  const std::string word = "\x81\x80", marks = "  ;";  // two letters, no points
  for (int screen = 0; screen < screens; ++screen) {
    for (int item = 1; item <= 5; ++item)
      s += "\x82\x83" + std::to_string(item) + "\r\n   ;\r\n" + word + "\r\n" + marks + "\r\n";
    for (int extra = 0; extra < 4; ++extra) s += word + "\r\n" + marks + "\r\n";
  }
  return s;
}

}  // namespace milim::testing
