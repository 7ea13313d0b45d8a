#include "author.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "exercise_file.h"
#include "layout_rules.h"
#include "picture_check.h"
#include "pointing_rules.h"
#include "source_format.h"

namespace milim::author {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(ss).str();
}

bool WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

void CompareLine(const StoredText& original, const StoredText& rebuilt, Diagnostics& diag) {
  if (original.line == 0) return;
  if (original.text != rebuilt.text) {
    diag.Warning(original.line, "\"" + Readable(original) +
                                    "\" cannot be written in the source format exactly; build "
                                    "will store it differently");
  } else if (!original.missing_marks && original.marks != rebuilt.marks) {
    diag.Warning(original.line + 1,
                 "build will write this mark line in its own form (one code per letter, a space "
                 "where there is no mark, \";\" last)");
  }
}

// The texts of an exercise file in reading order, for the rules that read words.
std::vector<LineText> StoredTexts(const Exercise& ex) {
  std::vector<LineText> texts;
  auto add = [&](const StoredText& t) {
    if (t.line != 0) texts.push_back({ReadingText(t), t.line});
  };
  for (const Screen& s : ex.screens) {
    for (const Entry& e : s.entries) {
      add(e.base);
      add(e.fit);
    }
    for (const StoredText& x : s.extras) add(x);
  }
  return texts;
}

// Every rule of the screens and of the content.
void CheckAll(const Exercise& ex, const std::vector<LineText>& texts, PointsKnown known,
              const UnknownWords* spelling, Diagnostics& diag) {
  for (const Screen& s : ex.screens) CheckScreen(ex.kind, s, diag);
  CheckOddWordPlaces(ex, diag);
  for (const LineText& t : texts) CheckPointing(t.text, t.line, known, diag);
  if (spelling) CheckSpelling(texts, *spelling, diag);
}

}  // namespace

std::optional<std::string> BuildExercise(std::string_view source, const fs::path& out_name,
                                         Diagnostics& diag, const UnknownWords* spelling) {
  std::vector<LineText> texts;
  Exercise ex = ParseSource(source, diag, &texts);
  if (const std::optional<Kind> named = KindFromFileName(out_name); named && *named != ex.kind) {
    diag.Error(0, "the kind is " + std::string(KindKeyword(ex.kind)) + " but the game reads " +
                      out_name.filename().string() + " as " + std::string(KindKeyword(*named)));
  }
  CheckAll(ex, texts, PointsKnown::kAll, spelling, diag);
  if (diag.HasErrors()) return std::nullopt;
  return WriteExerciseFile(ex);
}

std::string ExtractExercise(std::string_view bytes, Kind kind, std::string_view origin,
                            Diagnostics& diag) {
  const Exercise ex = ReadExerciseFile(bytes, kind, diag);
  CheckAll(ex, StoredTexts(ex), PointsKnown::kAsStored, nullptr, diag);
  std::string source = WriteSource(ex, origin);

  // Build the new source again and say which lines would not come back as they are.
  Diagnostics ignored;
  const Exercise again = ParseSource(source, ignored);
  const std::size_t screens = std::min(ex.screens.size(), again.screens.size());
  for (std::size_t i = 0; i < screens; ++i) {
    const Screen& a = ex.screens[i];
    const Screen& b = again.screens[i];
    for (std::size_t k = 0; k < std::min(a.entries.size(), b.entries.size()); ++k) {
      CompareLine(a.entries[k].base, b.entries[k].base, diag);
      CompareLine(a.entries[k].fit, b.entries[k].fit, diag);
    }
    for (std::size_t k = 0; k < std::min(a.extras.size(), b.extras.size()); ++k)
      CompareLine(a.extras[k], b.extras[k], diag);
  }
  return source;
}

void CheckExerciseFile(std::string_view bytes, Kind kind, Diagnostics& diag,
                       const UnknownWords* spelling) {
  const Exercise ex = ReadExerciseFile(bytes, kind, diag);
  CheckAll(ex, StoredTexts(ex), PointsKnown::kAsStored, spelling, diag);
}

namespace {

// Checks one file: a source (by its content), an exercise file or a picture (by its name).
// Returns false when the file is none of them.
bool CheckFile(const fs::path& file, const CheckOptions& options, std::vector<Diagnostic>& report) {
  const std::optional<Kind> kind = KindFromFileName(file);
  const PictureType picture = PictureTypeOfName(file);
  Diagnostics diag(file.string());
  diag.set_strict(options.strict);
  const std::optional<std::string> bytes = ReadFile(file);
  if (!bytes) {
    if (!kind && picture == PictureType::kNone) return false;
    diag.Error(0, "cannot be read");
  } else if (LooksLikeSource(*bytes)) {
    BuildExercise(*bytes, file, diag, options.spelling);
  } else if (kind) {
    CheckExerciseFile(*bytes, *kind, diag, options.spelling);
  } else if (picture != PictureType::kNone) {
    CheckPicture(picture, *bytes, diag);
  } else {
    return false;
  }
  report.insert(report.end(), diag.all().begin(), diag.all().end());
  return true;
}

// The list of words hspell cannot know: `given`, or the one in `folder`; empty when there is
// none. Its own problems go to `report`.
UnknownWords LoadUnknownWords(const std::string& given, const fs::path& folder,
                              std::vector<Diagnostic>& report) {
  const fs::path path = given.empty() ? folder / kUnknownWordsFile : fs::path(given);
  Diagnostics diag(path.string());
  std::error_code ec;
  UnknownWords list;
  if (!given.empty() || fs::exists(path, ec)) {
    const std::optional<std::string> bytes = ReadFile(path);
    if (bytes)
      list = ReadUnknownWords(*bytes, diag);
    else
      diag.Error(0, "cannot be read");
  }
  report.insert(report.end(), diag.all().begin(), diag.all().end());
  return list;
}

fs::path FolderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

}  // namespace

bool CheckDirectory(const fs::path& dir, std::vector<Diagnostic>& report,
                    const CheckOptions& options) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  if (ec) return false;
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    if (!KindFromFileName(file) && PictureTypeOfName(file) == PictureType::kNone) continue;
    CheckFile(file, options, report);
  }
  return true;
}

int RunAuthor(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{
      "Builds the game's exercise files from their sources, turns them back into "
      "sources, and checks sources and folders of game files."};
  app.name("milim-author");
  app.require_subcommand(1);
  app.footer(
      "Besides the errors that keep a file from working, build and check warn of breaches of "
      "the content rules (the odd word's place, blanks as long as their answers, pointing, "
      "spelling); --strict makes them errors. Words hspell does not know are checked when hspell "
      "is installed; those it cannot know are listed, each with a tab and its reason, in " +
      std::string(kUnknownWordsFile) + " beside the files checked.");

  bool strict = false;
  std::string unknown_words;
  auto add_rule_options = [&](CLI::App* command) {
    command->add_flag("--strict", strict, "breaches of the content rules are errors");
    command->add_option("--unknown-words", unknown_words,
                        "the list of words hspell cannot know (default: " +
                            std::string(kUnknownWordsFile) + " beside the files checked)");
  };

  std::string build_source, build_out;
  CLI::App* build = app.add_subcommand("build", "build SOURCE (UTF-8) into the exercise file OUT");
  build->add_option("SOURCE", build_source, "source file")->required();
  build->add_option("OUT", build_out, "exercise file to write")->required();
  add_rule_options(build);

  std::string extract_file, extract_source, extract_kind;
  CLI::App* extract = app.add_subcommand("extract", "turn the exercise file FILE into SOURCE");
  extract->add_option("FILE", extract_file, "exercise file")->required();
  extract->add_option("SOURCE", extract_source, "source file to write")->required();
  extract
      ->add_option("--kind", extract_kind,
                   "kind of exercise, when the file name does not tell it: pairs, opposites, "
                   "synonyms, sentences, odd-word-out")
      ->check(CLI::IsMember({"pairs", "opposites", "synonyms", "sentences", "odd-word-out"}));

  std::vector<std::string> check_paths;
  CLI::App* check = app.add_subcommand(
      "check", "check source files, and the exercise and picture files of folders");
  check->add_option("PATH", check_paths, "source file, or folder of game files")->required();
  add_rule_options(check);

  try {
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e, out, err);
    return code == 0 ? 0 : 2;
  }

  if (build->parsed()) {
    const std::optional<std::string> source = ReadFile(build_source);
    if (!source) {
      err << build_source << ": cannot be read\n";
      return 2;
    }
    std::vector<Diagnostic> list_report;
    const UnknownWords spelling = LoadUnknownWords(unknown_words, FolderOf(build_source),
                                                   list_report);
    Diagnostics diag(build_source);
    diag.set_strict(strict);
    const std::optional<std::string> bytes = BuildExercise(*source, build_out, diag, &spelling);
    for (const Diagnostic& d : list_report) err << FormatDiagnostic(d) << '\n';
    diag.Print(err);
    if (!bytes) return 1;
    if (!WriteFile(build_out, *bytes)) {
      err << build_out << ": cannot be written\n";
      return 2;
    }
    return 0;
  }

  if (extract->parsed()) {
    std::optional<Kind> kind =
        extract_kind.empty() ? KindFromFileName(extract_file) : KindFromKeyword(extract_kind);
    if (!kind) {
      err << extract_file << ": the name does not tell the kind of exercise; give --kind\n";
      return 2;
    }
    const std::optional<std::string> bytes = ReadFile(extract_file);
    if (!bytes) {
      err << extract_file << ": cannot be read\n";
      return 2;
    }
    Diagnostics diag(extract_file);
    const std::string source =
        ExtractExercise(*bytes, *kind, fs::path(extract_file).filename().string(), diag);
    diag.Print(err);
    if (!WriteFile(extract_source, source)) {
      err << extract_source << ": cannot be written\n";
      return 2;
    }
    return diag.HasErrors() ? 1 : 0;
  }

  std::vector<Diagnostic> report;
  bool unreadable = false;
  for (const std::string& path : check_paths) {
    std::error_code ec;
    const bool folder = fs::is_directory(path, ec);
    CheckOptions options;
    options.strict = strict;
    const UnknownWords spelling =
        LoadUnknownWords(unknown_words, folder ? fs::path(path) : FolderOf(path), report);
    options.spelling = &spelling;
    if (folder) {
      if (!CheckDirectory(path, report, options)) {
        err << path << ": cannot be read as a folder\n";
        unreadable = true;
      }
    } else if (!fs::exists(path, ec)) {
      err << path << ": no such file or folder\n";
      unreadable = true;
    } else if (!CheckFile(path, options, report)) {
      err << path << ": neither an exercise source nor a game file\n";
      unreadable = true;
    }
  }
  bool errors = false;
  for (const Diagnostic& d : report) {
    out << FormatDiagnostic(d) << '\n';
    errors = errors || d.severity == Severity::kError;
  }
  if (unreadable) return 2;
  return errors ? 1 : 0;
}

}  // namespace milim::author
