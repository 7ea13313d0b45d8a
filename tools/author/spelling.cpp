#include "spelling.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "hebrew_text.h"
#include "reason_list.h"
#include "platform/temporary_file.h"

extern char** environ;

namespace milim::author {

namespace {

constexpr bool IsLetter(char32_t c) {
  return c >= 0x05D0 && c <= 0x05EA;
}

constexpr bool IsPoint(char32_t c) {
  return c >= 0x0591 && c <= 0x05C7 && c != 0x05BE;
}

// The word list for hspell, in the temporary folder; removed when done, or by a signal.
std::string TemporaryPattern() {
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  return ((ec ? std::filesystem::path("/tmp") : dir) / "milim-hspell-XXXXXX").string();
}

// Runs "hspell -a" on the file and returns what it prints; nullopt when it cannot be run.
std::optional<std::string> RunHspell(const std::string& input) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char name[] = "hspell";
  char option[] = "-a";
  char* argv[] = {name, option, nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, name, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string answer;
  if (spawned == 0) {
    char buffer[4096];
    while (true) {
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(out[0]);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return answer;
}

}  // namespace

UnknownWords ReadUnknownWords(std::string_view bytes, Diagnostics& diag) {
  UnknownWords list;
  ReadReasonList(bytes, diag, [&](const ReasonEntry& e) {
    const std::optional<std::u32string> word = DecodeUtf8(e.entry);
    if (!word || word->empty() || !std::all_of(word->begin(), word->end(), IsLetter)) {
      diag.Error(e.line, "the word of an entry must be Hebrew letters without points");
    } else if (!list.emplace(*word, std::string(e.reason)).second) {
      diag.Error(e.line, QuotedText(*word) + " is listed twice");
    }
  });
  return list;
}

std::vector<std::u32string> HebrewWords(std::u32string_view text, bool with_points) {
  std::vector<std::u32string> words;
  std::u32string word;
  for (char32_t c : text) {
    if (IsPoint(c)) {
      if (with_points && !word.empty()) word += c;
      continue;
    }
    if (IsLetter(c)) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::optional<std::set<std::u32string>> HspellUnknown(const std::set<std::u32string>& words) {
  // hspell reads ISO-8859-8, one word a line, and answers each in ispell's pipe format.
  std::string input;
  for (const std::u32string& w : words) {
    for (char32_t c : w) input += static_cast<char>(0xE0 + (c - 0x05D0));
    input += '\n';
  }
  platform::TemporaryFile file(TemporaryPattern());
  if (!file.valid() || !file.Write(input)) return std::nullopt;
  const std::optional<std::string> answer = RunHspell(file.path());
  if (!answer) return std::nullopt;

  std::set<std::u32string> unknown;
  std::size_t answers = 0;
  std::size_t start = 0;
  while (start < answer->size()) {
    std::size_t end = answer->find('\n', start);
    if (end == std::string::npos) end = answer->size();
    const std::string_view line = std::string_view(*answer).substr(start, end - start);
    start = end + 1;
    if (line.empty() || line[0] == '@') continue;
    ++answers;
    if (line[0] != '&' && line[0] != '#' && line[0] != '?') continue;
    std::u32string word;
    for (std::size_t i = 2; i < line.size() && line[i] != ' '; ++i)
      word += static_cast<char32_t>(0x05D0 + (static_cast<unsigned char>(line[i]) - 0xE0));
    unknown.insert(word);
  }
  if (answers != words.size()) return std::nullopt;
  return unknown;
}

void CheckSpelling(const std::vector<LineText>& texts, const UnknownWords& list,
                   Diagnostics& diag) {
  std::set<std::u32string> words;
  for (const LineText& t : texts)
    for (std::u32string& w : HebrewWords(t.text)) words.insert(std::move(w));
  if (words.empty()) return;
  const std::optional<std::set<std::u32string>> unknown = HspellUnknown(words);
  if (!unknown) return;
  for (const LineText& t : texts) {
    std::set<std::u32string> reported;
    for (const std::u32string& w : HebrewWords(t.text)) {
      if (!unknown->count(w) || list.count(w) || !reported.insert(w).second) continue;
      diag.Rule(t.line, "hspell does not know " + QuotedText(w) +
                            "; mend the word, or list it with its reason in " +
                            std::string(kUnknownWordsFile));
    }
  }
}

void SpellingCheck::Add(const LineText& text) {
  constexpr std::size_t kBatchLetters = 1 << 20;
  texts_.push_back(text);
  letters_ += text.text.size();
  if (letters_ >= kBatchLetters) Finish();
}

void SpellingCheck::Finish() {
  CheckSpelling(texts_, list_, diag_);
  texts_.clear();
  letters_ = 0;
}

}  // namespace milim::author
