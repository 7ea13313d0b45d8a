// Running the built `milim` with its output collected; its shots are read with support/png.h.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/child_process.h"
#include "support/png.h"

namespace milim::testing {

// An 8-bit indexed screen shot.
using Shot = PngImage;

// Single-quotes a word for /bin/sh.
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Puts the game's title picture into `dir`: a data folder with one of the game's files and no
// exercise file, whose exercises show the missing-file screen.
inline void PutTitlePicture(const std::filesystem::path& dir) {
  std::filesystem::copy_file(std::filesystem::path(MILIM_SOURCE_DIR) / "data" / "Tavit.scr",
                             dir / "Tavit.scr");
}

struct RunResult {
  int exit_code = -1;
  std::string out, err;
};

// Runs `milim ARGS` in `dir` (its current directory) and collects its exit code and output.
inline RunResult RunMilim(const std::filesystem::path& dir, const std::string& args,
                          const std::string& stdin_text = "") {
  const auto in = dir / "stdin.txt", out = dir / "stdout.txt", err = dir / "stderr.txt";
  std::ofstream(in, std::ios::binary) << stdin_text;
  const std::string cmd = "cd " + Quote(dir.string()) + " && " + Quote(MilimBinary().string()) +
                          " " + args + " <" + Quote(in.string()) + " >" + Quote(out.string()) +
                          " 2>" + Quote(err.string());
  const int status = std::system(cmd.c_str());
  RunResult r;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadAll(out);
  r.err = ReadAll(err);
  return r;
}

}  // namespace milim::testing
