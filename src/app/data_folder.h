// Where `milim` reads its files: the folder given with --data-dir; else the current folder when
// it holds the game's files; else the installed data folder, found from the program's own place.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace milim::app {

struct DataFolderSearch {
  std::optional<std::filesystem::path> given;  // --data-dir: taken as it is
  std::filesystem::path current = ".";         // never made absolute: it may have been removed
  std::optional<std::filesystem::path> installed;
};

struct DataFolderChoice {
  std::optional<std::filesystem::path> folder;  // empty: none of the folders holds the files
  std::vector<std::string> tried;               // the folders looked at, for the message
};

// Whether `folder` holds the title picture or one of the exercise files (in any letter case).
bool HoldsGameFiles(const std::filesystem::path& folder);

DataFolderChoice ChooseDataFolder(const DataFolderSearch& search);

// The installed data folder beside this program (empty when its place cannot be read).
std::optional<std::filesystem::path> InstalledDataFolder();

// The line for standard error when no folder holds the files (without "milim: " and newline).
std::string NoDataMessage(const std::vector<std::string>& tried);

}  // namespace milim::app
