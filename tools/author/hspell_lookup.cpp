// Asking Debian's hspell about words: the desktop's spelling check (the browser build has none:
// hspell_lookup_web.cpp).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/temporary_file.h"
#include "spelling.h"

extern char** environ;

namespace milim::author {

namespace {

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

}  // namespace milim::author
