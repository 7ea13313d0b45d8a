#include "author.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "exercise_file.h"
#include "layout_rules.h"
#include "picture_check.h"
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

}  // namespace

std::optional<std::string> BuildExercise(std::string_view source, const fs::path& out_name,
                                         Diagnostics& diag) {
  Exercise ex = ParseSource(source, diag);
  if (const std::optional<Kind> named = KindFromFileName(out_name); named && *named != ex.kind) {
    diag.Error(0, "the kind is " + std::string(KindKeyword(ex.kind)) + " but the game reads " +
                      out_name.filename().string() + " as " + std::string(KindKeyword(*named)));
  }
  for (const Screen& s : ex.screens) CheckScreen(ex.kind, s, diag);
  if (diag.HasErrors()) return std::nullopt;
  return WriteExerciseFile(ex);
}

std::string ExtractExercise(std::string_view bytes, Kind kind, std::string_view origin,
                            Diagnostics& diag) {
  const Exercise ex = ReadExerciseFile(bytes, kind, diag);
  for (const Screen& s : ex.screens) CheckScreen(kind, s, diag);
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

void CheckExerciseFile(std::string_view bytes, Kind kind, Diagnostics& diag) {
  const Exercise ex = ReadExerciseFile(bytes, kind, diag);
  for (const Screen& s : ex.screens) CheckScreen(kind, s, diag);
}

bool CheckDirectory(const fs::path& dir, std::vector<Diagnostic>& report) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  if (ec) return false;
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::optional<Kind> kind = KindFromFileName(file);
    const PictureType picture = PictureTypeOfName(file);
    if (!kind && picture == PictureType::kNone) continue;
    Diagnostics diag(file.string());
    const std::optional<std::string> bytes = ReadFile(file);
    if (!bytes) {
      diag.Error(0, "cannot be read");
    } else if (kind) {
      CheckExerciseFile(*bytes, *kind, diag);
    } else {
      CheckPicture(picture, *bytes, diag);
    }
    report.insert(report.end(), diag.all().begin(), diag.all().end());
  }
  return true;
}

int RunAuthor(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{
      "Builds the game's exercise files from their sources, turns them back into "
      "sources, and checks a folder of game files."};
  app.name("milim-author");
  app.require_subcommand(1);

  std::string build_source, build_out;
  CLI::App* build = app.add_subcommand("build", "build SOURCE (UTF-8) into the exercise file OUT");
  build->add_option("SOURCE", build_source, "source file")->required();
  build->add_option("OUT", build_out, "exercise file to write")->required();

  std::string extract_file, extract_source, extract_kind;
  CLI::App* extract = app.add_subcommand("extract", "turn the exercise file FILE into SOURCE");
  extract->add_option("FILE", extract_file, "exercise file")->required();
  extract->add_option("SOURCE", extract_source, "source file to write")->required();
  extract
      ->add_option("--kind", extract_kind,
                   "kind of exercise, when the file name does not tell it: pairs, opposites, "
                   "synonyms, sentences, odd-word-out")
      ->check(CLI::IsMember({"pairs", "opposites", "synonyms", "sentences", "odd-word-out"}));

  std::string check_dir;
  CLI::App* check = app.add_subcommand("check", "check the exercise and picture files of DIR");
  check->add_option("DIR", check_dir, "folder of game files")->required();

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
    Diagnostics diag(build_source);
    const std::optional<std::string> bytes = BuildExercise(*source, build_out, diag);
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
  if (!CheckDirectory(check_dir, report)) {
    err << check_dir << ": cannot be read as a folder\n";
    return 2;
  }
  bool errors = false;
  for (const Diagnostic& d : report) {
    out << FormatDiagnostic(d) << '\n';
    errors = errors || d.severity == Severity::kError;
  }
  return errors ? 1 : 0;
}

}  // namespace milim::author
