// Where the desktop keeps the pupils' run records unless told otherwise: the game (--results)
// and milim-report read the same place. Header-only, for the tools too.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace milim::platform {

// $XDG_DATA_HOME/milim/results.jsonl, or ~/.local/share/milim/results.jsonl when XDG_DATA_HOME
// is unset or not an absolute path.
inline std::filesystem::path DefaultResultsFile() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home != nullptr ? home : "") / ".local" / "share";
  }
  return base / "milim" / "results.jsonl";
}

}  // namespace milim::platform
