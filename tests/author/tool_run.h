// Running a tool program as a user would, from a shell in a scratch folder, optionally under
// limits (ulimit), and reading what it printed. Shared by the tests of the three tools.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace milim::tool_test {

struct ToolRun {
  int code = -1;  // the exit code; -1 when the program was killed
  std::string out, err;
};

inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `command` runs in `dir` after `limits` (such as "ulimit -v 200000"), if any.
inline ToolRun RunTool(const std::filesystem::path& dir, const std::string& command,
                       const std::string& limits = "") {
  const std::string line = "cd '" + dir.string() + "' && (" +
                           (limits.empty() ? "" : limits + " && ") + command +
                           ") >run.out 2>run.err";
  const int status = std::system(line.c_str());
  ToolRun run;
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadText(dir / "run.out");
  run.err = ReadText(dir / "run.err");
  return run;
}

// A tight address-space limit cannot be set on programs built with AddressSanitizer, which
// reserves terabytes of address space at start.
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

}  // namespace milim::tool_test
