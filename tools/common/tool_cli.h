// The tools' command lines: parsed by CLI11, with the tools' own exit code for a wrong one.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <ostream>
#include <utility>

namespace milim::tools {

// A wrong command line, in every tool.
inline constexpr int EXIT_WRONG_COMMAND_LINE = 2;

// Parses the command line (`args`: what CLI::App::parse takes). None: go on; else the code to
// end with, after CLI11 has printed the help on `out` (0) or what is wrong on `err`
// (EXIT_WRONG_COMMAND_LINE, whichever of its own codes CLI11 gives).
template <class... Args>
std::optional<int> ParseCommandLine(CLI::App& app, std::ostream& out, std::ostream& err,
                                    Args&&... args) {
  try {
    app.parse(std::forward<Args>(args)...);
  } catch (const CLI::ParseError& e) {
    return app.exit(e, out, err) == 0 ? 0 : EXIT_WRONG_COMMAND_LINE;
  }
  return std::nullopt;
}

}  // namespace milim::tools
