// Shell commands of the tests that drive outside programs: a fresh virtual X server, the X tools.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace milim::testing {

inline bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Without the line ends and blanks at the end.
inline std::string TrimEnd(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// A shell command's standard output, trimmed at the end.
inline std::string CommandOutput(const std::string& cmd) {
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  return TrimEnd(out);
}

// The command that runs COMMAND inside a fresh virtual X server (tests/support/in_xvfb.sh:
// Xvfb on a display of its own choosing, ready before COMMAND starts). SCREEN is
// "WIDTHxHEIGHTxDEPTH".
inline std::string InXvfb(const std::string& screen, const std::string& command) {
  return "sh '" MILIM_SOURCE_DIR "/tests/support/in_xvfb.sh' " + screen + " " + command;
}

}  // namespace milim::testing
