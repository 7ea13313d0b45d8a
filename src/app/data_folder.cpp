#include "app/data_folder.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "exercises/exercise_text.h"
#include "kinds/exercise_kinds.h"
#include "kinds/game_files.h"
#include "platform/cp862.h"
#include "platform/installed_data.h"
#include "platform/platform.h"
#include "shell/menus.h"

#ifndef MILIM_DATA_FROM_PROGRAM
#error "MILIM_DATA_FROM_PROGRAM: the data folder relative to the program's folder"
#endif

namespace milim::app {

namespace fs = std::filesystem;

namespace {

// The menu's note: "the game's files from the folder", "some of the game's files from the
// folder" (display order), over the folder.
constexpr auto ALL_FROM = "הייקיתהמ קחשמה יצבוק"_cp862;
constexpr auto PART_FROM = "הייקיתהמ קחשמה יצבוקמ קלח"_cp862;

std::vector<std::string> ExerciseFileNames() {
  std::vector<std::string> names;
  for (const kinds::ExerciseKind& kind : kinds::kKinds)
    for (char level : kinds::kLevelDigits) names.push_back(kinds::FileName(kind, level));
  return names;
}

// What a folder holds of the game's files. Each is looked up by its name, so that a folder that
// may be entered but not listed is seen too (its names then in their own letter case only).
struct FolderLook {
  bool any = false;    // any of the game's files
  bool built = false;  // an exercise file as the game reads it
  std::vector<fs::path> sources;
};

FolderLook Look(const fs::path& folder) {
  FolderLook look;
  for (const std::string& name : ExerciseFileNames()) {
    const auto path = platform::FindFileIn(folder, name);
    if (!path) continue;
    const std::optional<ExerciseText> text = ClassifyExerciseFile(*path);
    if (!text) continue;
    if (*text == ExerciseText::kSource) {
      look.sources.push_back(*path);
      continue;
    }
    look.any = true;
    if (*text == ExerciseText::kGameFile) look.built = true;
  }
  for (std::string_view name : kinds::kOtherFiles)
    if (platform::FindFileIn(folder, name)) look.any = true;
  return look;
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

// Whether `fallback` gives a file that `folder` lacks.
bool LendsFiles(const fs::path& folder, const fs::path& fallback) {
  for (const std::string& name : GameFileNames())
    if (!platform::FindFileIn(folder, name) && platform::FindFileIn(fallback, name)) return true;
  return false;
}

// The folder's full path, without a "." or a separator at its end.
fs::path Absolute(const fs::path& folder) {
  std::error_code ec;
  fs::path absolute = fs::absolute(folder, ec);
  if (ec) return folder;
  absolute = absolute.lexically_normal();
  if (absolute.has_relative_path() && absolute.filename().empty()) absolute = absolute.parent_path();
  return absolute;
}

// The current folder as the messages name it: its path when it can still be read.
std::string DescribeCurrent(const fs::path& current) {
  if (current != ".") return current.string();
  std::error_code ec;
  const fs::path absolute = fs::current_path(ec);
  return "the current folder (" + (ec ? std::string("removed") : absolute.string()) + ")";
}

// A path as the game draws it: in code page 862 ('?' for what it lacks), its Hebrew words in
// the order they are read, and at most `width` characters, its end kept.
std::string DisplayPath(std::string_view utf8, std::size_t width) {
  std::string text;
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Step step = NextUtf8(utf8, i);
    const std::optional<std::uint8_t> b =
        step.length == 0 ? std::nullopt : Cp862FromCodePoint(step.cp);
    text += b ? static_cast<char>(*b) : '?';
    i += step.length == 0 ? 1 : step.length;
  }
  if (text.size() > width) text = ".." + text.substr(text.size() - (width - 2));
  // A run of Hebrew letters, with the blanks between them, is read from right to left.
  const auto letter = [&](std::size_t i) {
    return i < text.size() && IsCp862Letter(static_cast<std::uint8_t>(text[i]));
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!letter(i)) continue;
    std::size_t end = i;
    for (std::size_t j = i; j < text.size() && (letter(j) || text[j] == ' '); ++j)
      if (letter(j)) end = j + 1;
    std::reverse(text.begin() + static_cast<std::ptrdiff_t>(i),
                 text.begin() + static_cast<std::ptrdiff_t>(end));
    i = end;
  }
  return text;
}

}  // namespace

std::vector<std::string> GameFileNames() {
  std::vector<std::string> names = ExerciseFileNames();
  for (std::string_view name : kinds::kOtherFiles) names.emplace_back(name);
  return names;
}

DataFolderChoice ChooseDataFolder(const DataFolderSearch& search) {
  DataFolderChoice choice;
  // Takes `folder`, with the installed data behind it for the files it lacks.
  const auto take = [&](const fs::path& folder, bool from_current) {
    choice.folder = folder;
    if (search.installed && !SameFolder(folder, *search.installed) &&
        Look(*search.installed).any)
      choice.fallback = search.installed;
    choice.mixed = choice.fallback && LendsFiles(folder, *choice.fallback);
    choice.told = choice.mixed || from_current;
    choice.from_current = from_current;
    choice.folder_path = Absolute(folder);
  };
  if (search.given) {
    choice.tried.push_back(search.given->string());
    FolderLook look = Look(*search.given);
    if (look.any) {
      take(*search.given, false);
    } else {
      choice.sources = std::move(look.sources);
    }
    return choice;
  }
  if (search.current) {
    choice.tried.push_back(DescribeCurrent(*search.current));
    FolderLook look = Look(*search.current);
    if (look.built) {
      // Started in the installed data folder itself: the installed data, as it always is.
      take(*search.current,
           !(search.installed && SameFolder(*search.current, *search.installed)));
      return choice;
    }
    choice.sources = std::move(look.sources);
  }
  if (search.installed) {
    choice.tried.push_back(search.installed->string());
    if (Look(*search.installed).any) choice.folder = search.installed;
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

std::string WhereMessage(const DataFolderChoice& choice) {
  const std::string folder = choice.from_current
                                 ? "the current folder (" + choice.folder_path.string() + ")"
                                 : choice.folder_path.string();
  std::string line = "playing the game's files in " + folder;
  if (choice.mixed)
    line += ", and those it lacks from the installed data in " + choice.fallback->string();
  return line;
}

std::vector<std::string> WhereNote(const DataFolderChoice& choice) {
  return {std::string(choice.mixed ? PART_FROM.view() : ALL_FROM.view()),
          DisplayPath(choice.folder_path.string(), MENU_NOTE_WIDTH)};
}

std::string SourcesMessage(const DataFolderChoice& choice) {
  if (choice.sources.empty()) return {};
  std::string line = "exercise sources, which the game does not read: ";
  for (std::size_t i = 0; i < choice.sources.size(); ++i)
    line += (i > 0 ? ", " : "") + Absolute(choice.sources[i]).string();
  return line + "; milim-author build SOURCE GAMEFILE builds the game's file from each";
}

}  // namespace milim::app
