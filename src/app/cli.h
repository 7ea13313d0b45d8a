// The command line of `milim`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace milim::app {

struct Options {
  std::optional<std::filesystem::path> data_dir;  // default: the current directory
  std::optional<std::int32_t> seed;               // fixed seed for every Randomize
  bool headless = false;
  std::string script;  // with --headless: the script file, "-" for standard input
};

// Exit codes of the program.
inline constexpr int EXIT_ENDED = 0;        // the program ended itself
inline constexpr int EXIT_NO_WINDOW = 1;    // no display for the window
inline constexpr int EXIT_BAD_USAGE = 2;    // bad command line or bad script line
inline constexpr int EXIT_SCRIPT_DONE = 3;  // the script ran out while the program waited

struct ParseResult {
  std::optional<Options> options;  // empty: exit at once with exit_code
  int exit_code = EXIT_ENDED;
};

// Parses argv. Help and version are printed on standard output; a wrong command line gives one
// line on standard error.
ParseResult ParseCommandLine(int argc, char** argv);

}  // namespace milim::app
