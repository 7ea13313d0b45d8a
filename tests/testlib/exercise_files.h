// Small exercise files for the whole-run tests: odd-word-out screens whose odd word moves from
// row to row, and sentence screens with one blank per sentence.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace milim::testing_support {

inline std::filesystem::path FixtureDir() {
  auto dir = std::filesystem::path(MILIM_BINARY_DIR) / "testlib_fixture" /
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::create_directories(dir);
  platform::SetDataDir(dir);
  return dir;
}

inline void WriteLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::ofstream out(file, std::ios::binary);
  for (const auto& l : lines) out << l << "\r\n";
}

// Word k (1..5, in reading order) of row r: two Hebrew letters, unique on the screen.
inline std::string RowWord(int screen, int r, int k) {
  return {static_cast<char>(0x80 + k), static_cast<char>(0x80 + 9 * (screen - 1) + r)};
}
inline int OddWord(int r) {
  return (r - 1) % 5 + 1;
}

inline std::vector<std::string> OddWordScreen(int screen) {
  std::vector<std::string> lines;
  for (int r = 1; r <= 9; ++r) {
    std::string text;  // stored in display order: word 1 is the rightmost
    for (int k = 5; k >= 1; --k) text += RowWord(screen, r, k) + (k > 1 ? " " : "");
    lines.insert(lines.end(), {text, ";", RowWord(screen, r, OddWord(r)), ";"});
  }
  return lines;
}

// One screen of five sentences: sentence i has a blank and answer word i; four distractors.
inline std::vector<std::string> SentenceScreen(int screen) {
  std::vector<std::string> lines;
  auto word = [&](int i) {
    return std::string{static_cast<char>(0x80 + i), static_cast<char>(0x80 + 10 * screen)};
  };
  for (int i = 1; i <= 5; ++i) {
    std::string sentence = word(i) + " ____ " + std::string(3, static_cast<char>(0x90 + screen));
    lines.insert(lines.end(), {sentence, ";", word(i), ";"});
  }
  for (int d = 6; d <= 9; ++d) lines.insert(lines.end(), {word(d), ";"});
  return lines;
}

}  // namespace milim::testing_support
