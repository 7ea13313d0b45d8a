// Where `milim` reads its files: the folder given with --data-dir when it holds any of the
// game's files; else the current folder when it holds built exercise files; else the installed
// data folder, found from the program's own place. A file that the chosen folder lacks is read
// from the installed data.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace milim::app {

struct DataFolderSearch {
  std::optional<std::filesystem::path> given;  // --data-dir
  // The desktop's current folder, never made absolute: it may have been removed. None in the
  // browser, whose folder of the game's files is its installed data.
  std::optional<std::filesystem::path> current = ".";
  std::optional<std::filesystem::path> installed;
};

struct DataFolderChoice {
  std::optional<std::filesystem::path> folder;    // empty: none of the folders holds the files
  std::optional<std::filesystem::path> fallback;  // the installed data, for what `folder` lacks
  std::vector<std::string> tried;                 // the folders looked at, for the message
  bool from_current = false;    // `folder` is the current folder
  bool mixed = false;           // the fallback gives some of the files that `folder` lacks
  std::filesystem::path folder_path;  // `folder`'s full path, as the run names it
  // Whether the run says where its files come from (WhereMessage, WhereNote): not when they
  // all come from the folder --data-dir names or from the installed data.
  bool told = false;
  // Exercise sources (a teacher's texts for milim-author) seen in the current folder or the
  // one given, which do not count as the game's files.
  std::vector<std::filesystem::path> sources;
};

// The game's files: the exercise files of the kinds' table at every level and the other files
// of kinds/game_files.h.
std::vector<std::string> GameFileNames();

DataFolderChoice ChooseDataFolder(const DataFolderSearch& search);

// The installed data folder beside this program (empty when its place cannot be read).
std::optional<std::filesystem::path> InstalledDataFolder();

// The line for standard error when no folder holds the files (without "milim: " and newline).
std::string NoDataMessage(const std::vector<std::string>& tried);

// The line for standard error that says where a told run's files come from, and the note the
// exercise menu shows for it (two lines in code page 862, display order: what is read from the
// folder, and the folder).
std::string WhereMessage(const DataFolderChoice& choice);
std::vector<std::string> WhereNote(const DataFolderChoice& choice);

// The line for standard error about the sources seen (empty when there were none).
std::string SourcesMessage(const DataFolderChoice& choice);

}  // namespace milim::app
