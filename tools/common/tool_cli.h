// The tools' command lines: parsed by CLI11, with the tools' own exit code for a wrong one.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>

namespace milim::tools {

// A wrong command line, in every tool.
inline constexpr int EXIT_WRONG_COMMAND_LINE = 2;

// Parses the command line. None: go on; else the code to end with, after CLI11 has printed the
// help (0) or what is wrong (EXIT_WRONG_COMMAND_LINE, whichever of its own codes CLI11 gives).
inline std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : EXIT_WRONG_COMMAND_LINE;
  }
  return std::nullopt;
}

}  // namespace milim::tools
