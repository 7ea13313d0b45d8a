/*
 * Tests a proposed output path against the files a run reads and returns the first clash as a
 * phrase. WhyNotAnOutput tries the script first, then walks the data folder without entering
 * subfolders, comparing only entries whose extension marks them as game data. Each comparison goes
 * through Reason, where nullopt means no clash and lets the search go on.
 */
#include "headless/run_inputs.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

#include "platform/output_file.h"

namespace milim::platform {

namespace {

std::optional<std::string> Reason(SameFile same, const std::string& what) {
  switch (same) {
    case SameFile::kNo:
      return std::nullopt;
    case SameFile::kItself:
      return "is " + what + (what == "the script" ? " itself" : "");
    case SameFile::kButForCase:
      return "differs from " + what + " only in case, and where case is ignored they are one file";
  }
  return std::nullopt;
}

// The kinds of file the game reads from its data folder (in lower case).
constexpr std::array<std::string_view, 5> GAME_FILE_KINDS = {".txt", ".scr", ".vie", ".pic",
                                                              ".dts"};

// The lower-casing is ASCII arithmetic and so independent of the locale: "x.Txt" gives ".Txt",
// then ".txt", which is listed. A name without an extension gives an empty string, which matches
// nothing.
bool IsGameFileKind(const std::filesystem::path& file) {
  std::string kind = file.extension().string();
  std::transform(kind.begin(), kind.end(), kind.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
  return std::find(GAME_FILE_KINDS.begin(), GAME_FILE_KINDS.end(), kind) != GAME_FILE_KINDS.end();
}

}  // namespace

std::optional<std::string> WhyNotAnOutput(const std::string& output, const RunInputs& inputs) {
  if (inputs.script_file)
    if (auto why = Reason(CompareFiles(*inputs.script_file, output), "the script")) return why;
  if (!inputs.data_folder) return std::nullopt;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(*inputs.data_folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!IsGameFileKind(it->path())) continue;
    const std::string file = it->path().string();
    if (auto why = Reason(CompareFiles(file, output), "the game's file " + file)) return why;
  }
  return std::nullopt;
}

}  // namespace milim::platform
