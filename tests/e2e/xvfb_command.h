// The shell command that runs a command inside a fresh virtual X server.
#pragma once

#include <string>

namespace milim::e2e {

// SCREEN is "WIDTHxHEIGHTxDEPTH"; FIRST_DISPLAY, when not empty, is where the search for a free
// display starts. -noreset: otherwise the server starts over each time its last client leaves
// (a test's xdotool, say) and refuses connections meanwhile, and a program connecting just then
// finds no display.
inline std::string InXvfb(const std::string& screen, const std::string& command,
                          const std::string& first_display = "") {
  return "xvfb-run -a " + (first_display.empty() ? "" : "-n " + first_display + " ") +
         "-s '-screen 0 " + screen + " -noreset' " + command;
}

}  // namespace milim::e2e
