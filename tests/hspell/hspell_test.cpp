// Every word of our exercise sources must be known to Debian's hspell, or be listed below with
// the reason it is not: hspell knows the full (unpointed) spelling, while pointed text is written
// in the shorter spelling that goes with the vowel points.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "hebrew_text.h"

namespace {

namespace fs = std::filesystem;
namespace author = milim::author;

constexpr const char* kPointedSpelling = "pointed spelling (full spelling has an extra vav or yod)";

// Word (unpointed, UTF-8) -> why hspell does not know it.
const std::map<std::string, std::string> kAllowed = {
    {"אוירון", kPointedSpelling},
    {"אמא", kPointedSpelling},
    {"בצה", kPointedSpelling},
    {"בשעור", kPointedSpelling},
    {"האויר", kPointedSpelling},
    {"הידים", kPointedSpelling},
    {"השלחן", kPointedSpelling},
    {"התזמרת", kPointedSpelling},
    {"התרנגלת", kPointedSpelling},
    {"כסא", kPointedSpelling},
    {"לויתן", kPointedSpelling},
    {"מטריה", kPointedSpelling},
    {"מיצרות", kPointedSpelling},
    {"נסיון", kPointedSpelling},
    {"סים", kPointedSpelling},
    {"סיע", kPointedSpelling},
    {"סתו", kPointedSpelling},
    {"עיף", kPointedSpelling},
    {"עכשו", kPointedSpelling},
    {"צהב", kPointedSpelling},
    {"צואר", kPointedSpelling},
    {"סנדויץ", "pointed spelling of a loanword (full spelling סנדוויץ')"},
    {"פינגוין", "pointed spelling of a loanword (full spelling פינגווין)"},
};

// The Hebrew words (points removed) of every text line of a source file.
std::set<std::u32string> WordsOf(const fs::path& file) {
  std::set<std::u32string> words;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const auto decoded = author::DecodeUtf8(line);
    if (!decoded) ADD_FAILURE() << file << ": a line that is not UTF-8: " << line;
    std::u32string text;
    for (char32_t cp : decoded.value_or(U"")) {
      if (cp >= 0x0591 && cp <= 0x05C7 && cp != 0x05BE) continue;  // points, not maqaf
      text += cp;
    }
    std::u32string word;
    auto flush = [&] {
      if (!word.empty()) words.insert(word);
      word.clear();
    };
    for (char32_t cp : text) {
      if (cp >= 0x05D0 && cp <= 0x05EA) {
        word += cp;
      } else {
        flush();
      }
    }
    flush();
  }
  return words;
}

TEST(Hspell, KnowsEveryWordOfTheExercises) {
  if (std::system("command -v hspell >/dev/null 2>&1") != 0) GTEST_SKIP() << "hspell missing";
  const fs::path dir = fs::path(MILIM_SOURCE_DIR) / "content" / "exercises";
  std::set<std::u32string> words;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".txt") continue;
    const auto w = WordsOf(entry.path());
    words.insert(w.begin(), w.end());
  }
  ASSERT_FALSE(words.empty());

  // hspell reads ISO-8859-8, one word a line, and answers in ispell's pipe format.
  const fs::path input = fs::temp_directory_path() / ("milim_hspell_" + std::to_string(::getpid()));
  {
    std::ofstream out(input, std::ios::binary);
    for (const auto& w : words) {
      for (char32_t cp : w) out << static_cast<char>(0xE0 + (cp - 0x05D0));
      out << '\n';
    }
  }
  const std::string command = "hspell -a < " + input.string();
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string answer;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) answer.append(buffer, n);
  ::pclose(pipe);
  fs::remove(input);

  std::istringstream lines(answer);
  std::string line;
  int checked = 0;
  std::set<std::string> unknown;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '@') continue;
    ++checked;
    if (line[0] != '&' && line[0] != '#' && line[0] != '?') continue;
    std::u32string word;
    for (std::size_t i = 2; i < line.size() && line[i] != ' '; ++i)
      word += static_cast<char32_t>(0x05D0 + (static_cast<unsigned char>(line[i]) - 0xE0));
    unknown.insert(author::EncodeUtf8(word));
  }
  EXPECT_EQ(checked, static_cast<int>(words.size())) << "hspell answered for every word";
  for (const auto& w : unknown)
    EXPECT_TRUE(kAllowed.count(w)) << "hspell does not know '" << w << "': fix it or list it";
  for (const auto& [w, reason] : kAllowed)
    EXPECT_TRUE(unknown.count(w)) << "'" << w << "' is listed but no longer needed (" << reason
                                  << ")";
}

}  // namespace
