// The files a headless run reads, which its shots and its recording must never replace: the
// script and the game's files in the data folder (its exercise files, pictures and voice clips:
// every file there named .txt, .scr, .vie, .pic or .dts in any case).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace milim::platform {

struct RunInputs {
  std::optional<std::string> script_file;               // none for a script given as text
  std::optional<std::filesystem::path> data_folder;     // none when no folder holds the files
};

// Why `output` must not be written ("is the script itself", "is the game's file data/x.Txt"), or
// nothing. An output is one of the inputs when it is the same file (also through links) or a
// name beside it that differs only in case, as the game reads its files whatever their case.
std::optional<std::string> WhyNotAnOutput(const std::string& output, const RunInputs& inputs);

}  // namespace milim::platform
