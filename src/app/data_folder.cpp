#include "app/data_folder.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "kinds/exercise_kinds.h"
#include "platform/installed_data.h"

#ifndef MILIM_DATA_FROM_PROGRAM
#error "MILIM_DATA_FROM_PROGRAM: the data folder relative to the program's folder"
#endif

namespace milim::app {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
  return s;
}

// The title picture and the exercise files of every kind and level, in lower case.
bool IsGameFileName(const std::string& lower) {
  if (lower == "tavit.scr") return true;
  for (const kinds::ExerciseKind& kind : kinds::kKinds)
    for (char level : kinds::kLevelDigits)
      if (lower == Lower(kinds::FileName(kind, level))) return true;
  return false;
}

// The current folder as the message names it: its path when it can still be read.
std::string DescribeCurrent(const fs::path& current) {
  if (current != ".") return current.string();
  std::error_code ec;
  const fs::path absolute = fs::current_path(ec);
  return "the current folder (" + (ec ? std::string("removed") : absolute.string()) + ")";
}

}  // namespace

bool HoldsGameFiles(const fs::path& folder) {
  std::error_code ec;
  // One pass over the folder however many files it holds.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code file_ec;
    if (IsGameFileName(Lower(it->path().filename().string())) && it->is_regular_file(file_ec))
      return true;
  }
  return false;
}

DataFolderChoice ChooseDataFolder(const DataFolderSearch& search) {
  DataFolderChoice choice;
  if (search.given) {
    choice.folder = search.given;
    return choice;
  }
  choice.tried.push_back(DescribeCurrent(search.current));
  if (HoldsGameFiles(search.current)) {
    choice.folder = search.current;
    return choice;
  }
  if (search.installed) {
    choice.tried.push_back(search.installed->string());
    if (HoldsGameFiles(*search.installed)) choice.folder = search.installed;
  }
  return choice;
}

std::optional<fs::path> InstalledDataFolder() {
  return platform::DataFolderFromProgram(MILIM_DATA_FROM_PROGRAM);
}

std::string NoDataMessage(const std::vector<std::string>& tried) {
  std::string line = "the game's files are not in ";
  for (std::size_t i = 0; i < tried.size(); ++i) line += (i > 0 ? " nor in " : "") + tried[i];
  return line + "; name their folder with --data-dir";
}

}  // namespace milim::app
