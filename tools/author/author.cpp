/*
 * Turns exercise sources into game files, turns game files back into sources, and checks both
 * along with picture files and whole folders. Lines are pulled from a LineReader, become screens
 * one at a time, pass through a ContentChecker and leave as bytes through a Sink, while problems
 * gather in a Diagnostics that the caller must look at afterwards. Output streams out before the
 * verdict is known, so Convert commits the written file after the job has succeeded and not
 * earlier. RunAuthor parses the command line, picks the command and turns the outcome into an exit
 * code.
 */
#include "author.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>

#include "exercise_file.h"
#include "giveaway_rules.h"
#include "layout_rules.h"
#include "picture_check.h"
#include "platform/installed_data.h"
#include "pointing_rules.h"
#include "share_link.h"
#include "source_format.h"
#include "tool_cli.h"
#include "tool_files.h"

namespace milim::author {

namespace fs = std::filesystem;
using tools::FileError;

namespace {

// Problems told of one file at the most on the command line; the rest are counted.
constexpr std::size_t kMostProblems = 100;
// A picture file is at most 64 006 bytes; far larger ones are not read at all.
constexpr std::size_t kMostPictureBytes = 1 << 20;
// The limit LoadList gives when it reads a word or give-away list whole: 1 << 22 is 4 194 304
// bytes.
constexpr std::size_t kMostListBytes = 1 << 22;

// Gives at most one warning for a text: the wording is compared first, then the marks, then the
// points, and the first difference found ends the comparison.
void CompareLine(const StoredText& original, const StoredText& rebuilt, Diagnostics& diag) {
  if (original.line == 0) return;
  if (original.text != rebuilt.text) {
    diag.Warning(original.line, QuotedText(ReadingText(original)) +
                                    " cannot be written in the source format exactly; build "
                                    "will store it differently");
  } else if (!original.missing_marks && original.marks != rebuilt.marks) {
    diag.Warning(original.line + 1,
                 "build will write this mark line in its own form (one code per letter, a space "
                 "where there is no mark, \";\" last)");
  } else if (!original.points.empty() && original.points != rebuilt.points) {
    // A text that had no points is passed over, even if the rebuilt one has some.
    diag.Warning(original.line, QuotedText(ReadingText(original)) +
                                    ": build will write the points of its points block otherwise");
  }
}

// The texts of a screen of an exercise file in reading order, for the rules that read words.
std::vector<LineText> StoredTexts(const Screen& s) {
  std::vector<LineText> texts;
  ForEachText(s, [&](const StoredText& t) {
    if (t.line != 0) texts.push_back({ReadingText(t), t.line});
  });
  return texts;
}

// Every rule of the screens and of the content, screen by screen.
class ContentChecker {
 public:
  // A null spelling list turns the spelling check off altogether, whereas a null give-away list is
  // handed on and the check still runs. The checker keeps a reference to diag, which must outlive
  // it.
  ContentChecker(Kind kind, PointsKnown known, const UnknownWords* spelling,
                 const AllowedGiveaways* giveaways, Diagnostics& diag)
      : kind_(kind), known_(known), diag_(diag), giveaways_(kind, giveaways, diag) {
    if (spelling) spelling_.emplace(*spelling, diag);
  }

  // Called once for each screen, in file order. The screen and pointing rules are given diag at
  // once; the odd word's places and the spelling are gathered here and completed by Finish. The
  // texts come separately because a source and a game file obtain them in different ways.
  void Check(const Screen& screen, const std::vector<LineText>& texts) {
    CheckScreen(kind_, screen, diag_);
    // Kinds without rows add nothing, so Finish then reports on an empty collection.
    if (HasRows(kind_)) places_.Add(screen);
    giveaways_.Add(screen);
    for (const LineText& t : texts) {
      CheckPointing(t.text, t.line, known_, diag_);
      if (spelling_) spelling_->Add(t);
    }
  }

  // To be called once, after the last screen and before asking diag.HasErrors(): with strict set,
  // breaches reported here count as errors and must still be able to stop the build.
  void Finish() {
    places_.Report(diag_);
    if (spelling_) spelling_->Finish();
  }

 private:
  Kind kind_;
  PointsKnown known_;
  Diagnostics& diag_;
  OddWordPlaces places_;
  GiveawayCheck giveaways_;
  // Empty when no list of unknown words was given, which both Check and Finish test before using
  // it.
  std::optional<SpellingCheck> spelling_;
};

}  // namespace

// Writes each screen as soon as it is read, so by the time false is returned some bytes may
// already have gone to the sink. The caller has to throw those away, as Convert does by not
// committing and BuildExercise by returning nullopt.
bool BuildExerciseFrom(LineReader& lines, const Sink& write, const fs::path& out_name,
                       Diagnostics& diag, const UnknownWords* spelling,
                       const AllowedGiveaways* giveaways) {
  // Made when the first screen arrives, because the kind and whether the source was extracted come
  // from the source itself.
  std::optional<ContentChecker> checker;
  // The callback needs the reader that is being constructed with it, so it goes through this
  // pointer. It must be set before the first Line call, since the callback dereferences it on the
  // first screen.
  const SourceReader* source = nullptr;
  BlockBuilder block;
  SourceReader reader(diag, [&](Kind kind, Screen&& screen, std::vector<LineText>&& texts) {
    // A source extract wrote holds the points of a game file: the rules ask for no more.
    if (!checker)
      checker.emplace(kind, source->extracted() ? PointsKnown::kAsStored : PointsKnown::kAll,
                      spelling, giveaways, diag);
    checker->Check(screen, texts);
    // Later screens are still checked after an error, so one run tells of more than the first
    // problem; they are just no longer written.
    if (diag.HasErrors()) return;  // nothing will be kept
    std::string bytes;
    AppendScreen(screen, bytes);
    write(bytes);
    // The block needs each screen together with its stored bytes, and is written after the last
    // screen.
    block.Add(screen, bytes);
  });
  source = &reader;
  for (RawLine line; lines.Next(line);) reader.Line(line);
  reader.Finish();
  // A source that yields no screen never made a checker.
  if (checker) checker->Finish();
  // Without a "kind:" line (missing, or in a file not read to its end) there is none to match.
  const std::optional<Kind> kind = reader.kind();
  if (const std::optional<Kind> named = KindFromFileName(out_name);
      kind && named && *named != *kind) {
    diag.Error(0, "the kind is " + std::string(KindKeyword(*kind)) + " but the game reads " +
                      out_name.filename().string() + " as " + std::string(KindKeyword(*named)));
  }
  if (diag.HasErrors()) return false;
  // A source marked as extracted gets no closing block, so its game file ends with the last
  // screen.
  if (!reader.extracted()) write(block.Block());
  return true;
}

// Reads the file twice, which is why it takes a way to open readers and not a single reader: first
// for the points, then for the screens. Errors do not stop the writing; they stay in diag, and the
// caller decides whether the output is kept. Spelling is not checked here.
void ExtractExerciseFrom(const OpenLines& open, Kind kind, std::string_view origin,
                         const Sink& write, Diagnostics& diag,
                         const AllowedGiveaways* giveaways) {
  // This pass must be over before the second open(), because readers of the same file may share
  // one read position.
  const FilePoints points = ReadFilePoints(open);
  // With valid points the rules can demand full pointing; otherwise they judge by what the file
  // stores.
  ContentChecker checker(kind, points.valid() ? PointsKnown::kAll : PointsKnown::kAsStored,
                         nullptr, giveaways, diag);
  LineReader lines = open();
  ExerciseFileReader reader(lines, kind, diag, &points);
  write(SourceHeading(kind, origin, points.valid()));
  int number = 0;
  for (Screen screen; reader.Next(screen);) {
    checker.Check(screen, StoredTexts(screen));
    const std::string text = SourceScreen(screen, ++number);
    write(text);
    // Build the screen's source again and say which lines would not come back as they are.
    Diagnostics ignored;
    // Each screen is parsed alone, with a kind line put in front because the screen's own text has
    // none. Problems of this trial parse go to a throwaway Diagnostics; what counts is how the
    // texts differ from the stored ones.
    const Exercise again =
        ParseSource("kind: " + std::string(KindKeyword(kind)) + "\n" + text, ignored);
    // Nothing came back to compare with; the screen's text has already been written, and the loop
    // goes on to the next one.
    if (again.screens.empty()) continue;
    const Screen& b = again.screens.front();
    // The rebuilt screen may have fewer entries, so the shorter length bounds the index: with 5
    // stored and 4 rebuilt, entries 0 to 3 are compared.
    for (std::size_t k = 0; k < std::min(screen.entries.size(), b.entries.size()); ++k) {
      CompareLine(screen.entries[k].base, b.entries[k].base, diag);
      CompareLine(screen.entries[k].fit, b.entries[k].fit, diag);
    }
    for (std::size_t k = 0; k < std::min(screen.extras.size(), b.extras.size()); ++k)
      CompareLine(screen.extras[k], b.extras[k], diag);
  }
  checker.Finish();
}

// The same two passes and rules as in ExtractExerciseFrom, but with spelling and without writing
// anything.
void CheckExerciseFrom(const OpenLines& open, Kind kind, Diagnostics& diag,
                       const UnknownWords* spelling, const AllowedGiveaways* giveaways) {
  const FilePoints points = ReadFilePoints(open);
  ContentChecker checker(kind, points.valid() ? PointsKnown::kAll : PointsKnown::kAsStored,
                         spelling, giveaways, diag);
  LineReader lines = open();
  ExerciseFileReader reader(lines, kind, diag, &points);
  for (Screen screen; reader.Next(screen);) checker.Check(screen, StoredTexts(screen));
  checker.Finish();
}

std::optional<std::string> BuildExercise(std::string_view source, const fs::path& out_name,
                                         Diagnostics& diag, const UnknownWords* spelling,
                                         const AllowedGiveaways* giveaways) {
  // The last argument tells whether reading stops at a Ctrl-Z character: off for sources, on for
  // game files.
  LineReader lines(ReadFrom(source), kMaxSourceLine, false);
  std::string out;
  if (!BuildExerciseFrom(
          lines, [&](std::string_view b) { out += b; }, out_name, diag, spelling, giveaways))
    return std::nullopt;
  // Reached only without errors; otherwise the bytes gathered in out are dropped with the
  // function.
  return out;
}

namespace {

// Reads on from wherever the file stands and does not rewind. It holds a reference, so the file
// must outlive the reader.
LineReader::Source FileSource(tools::InputFile& file) {
  return [&file](char* buffer, std::size_t n) { return file.Read(buffer, n); };
}

// The game file `input` from its start, each time.
OpenLines GameFileLines(tools::InputFile& input) {
  // Opening a reader moves the one position that readers of this file share, so finish with one
  // before opening the next.
  return [&input] {
    input.Rewind();
    return LineReader(FileSource(input), kMaxFileLine, true);
  };
}

}  // namespace

// Returns the text even when diag holds errors, so callers must ask diag before using it.
std::string ExtractExercise(std::string_view bytes, Kind kind, std::string_view origin,
                            Diagnostics& diag) {
  std::string out;
  ExtractExerciseFrom(GameFileLines(bytes), kind, origin, [&](std::string_view b) { out += b; },
                      diag);
  return out;
}

void CheckExerciseFile(std::string_view bytes, Kind kind, Diagnostics& diag,
                       const UnknownWords* spelling, const AllowedGiveaways* giveaways) {
  CheckExerciseFrom(GameFileLines(bytes), kind, diag, spelling, giveaways);
}

namespace {

// Checks one file: a source (by its content), an exercise file or a picture (by its name).
// Returns false when the file is none of them. A file that cannot be read is a problem of the
// folder it stands in; one `named` on the command line throws FileError.
bool CheckFile(const fs::path& file, const CheckOptions& options, bool named,
               std::vector<Diagnostic>& report) {
  const std::optional<Kind> kind = KindFromFileName(file);
  const PictureType picture = PictureTypeOfName(file);
  Diagnostics diag(file.string());
  diag.set_strict(options.strict);
  diag.set_limit(kMostProblems);
  try {
    tools::InputFile input(file.string());
    // The content is asked before the name, so a source saved under a game file's name is still
    // checked as a source.
    bool source = false;
    {
      // The probe consumes part of the input, so the file is rewound before the real reading
      // starts.
      LineReader probe(FileSource(input), kMaxSourceLine, false);
      source = LooksLikeSource(probe);
    }
    input.Rewind();
    if (source) {
      LineReader lines(FileSource(input), kMaxSourceLine, false);
      // The built bytes go nowhere: building is how a source is checked. Passing the file's own
      // name as the output name makes a source named like a game file of another kind an error.
      BuildExerciseFrom(
          lines, [](std::string_view) {}, file, diag, options.spelling, options.giveaways);
    } else if (kind) {
      CheckExerciseFrom(GameFileLines(input), *kind, diag, options.spelling, options.giveaways);
    } else if (picture != PictureType::kNone) {
      CheckPicture(picture, input.ReadAll(kMostPictureBytes), diag);
    } else {
      // Leaves before anything is added to the report; the caller words the message.
      return false;
    }
  } catch (const FileError& e) {
    // For a file named on the command line the caller prints the reason and exits with 2; for one
    // found in a folder it becomes an error in the report, and the other files are still checked.
    if (named) throw;
    diag.Error(0, e.what());
  }
  const std::vector<Diagnostic> found = diag.Report();
  report.insert(report.end(), found.begin(), found.end());
  return true;
}

// A list that excuses from a content rule (the words hspell cannot know, the allowed
// give-aways): `given`; else the one named `name` beside the files checked (in `folder`); else
// the one installed with the game's data, which excuses the game's own files. Empty when there
// is none. Its own problems go to `report`.
template <typename List>
List LoadList(const std::string& given, const fs::path& folder, std::string_view name,
              List (*read)(std::string_view, Diagnostics&), std::vector<Diagnostic>& report) {
  std::optional<fs::path> path;
  if (!given.empty()) {
    // A path given by the user is taken without asking whether it exists, so a missing file ends
    // as an error in the report. A missing default list is no problem and gives an empty one.
    path = given;
  } else {
    // The first place that has the file wins and the lists are not merged: one beside the checked
    // files replaces the installed one completely.
    std::vector<fs::path> places = {folder / name};
    if (const auto installed = platform::DataFolderFromProgram(MILIM_DATA_FROM_PROGRAM))
      places.push_back(*installed / name);
    for (const fs::path& place : places) {
      std::error_code ec;
      // With the error code the test does not throw; a place that cannot be examined counts as not
      // having the list.
      if (fs::exists(place, ec)) {
        path = place;
        break;
      }
    }
  }
  if (!path) return {};
  Diagnostics diag(path->string());
  List list;
  try {
    list = read(tools::ReadWholeFile(path->string(), kMostListBytes), diag);
  } catch (const FileError& e) {
    // The list stays empty. Build stops on this error, while check goes on with the empty list and
    // ends with a failing code.
    diag.Error(0, e.what());
  }
  report.insert(report.end(), diag.all().begin(), diag.all().end());
  return list;
}

// The lists that excuse from the content rules, as the command line names them or beside the
// files checked.
struct RuleLists {
  UnknownWords spelling;
  AllowedGiveaways giveaways;
};

RuleLists LoadRuleLists(const std::string& unknown_words, const std::string& allowed_giveaways,
                        const fs::path& folder, std::vector<Diagnostic>& report) {
  // Braces evaluate their parts from left to right, so problems of the word list come before those
  // of the give-away list.
  return {
      LoadList(unknown_words, folder, kUnknownWordsFile, &ReadUnknownWords, report),
      LoadList(allowed_giveaways, folder, kAllowedGiveawaysFile, &ReadAllowedGiveaways, report)};
}

// A bare name has an empty parent path: "TowW3.Txt" gives ".", "data/TowW3.Txt" gives "data".
fs::path FolderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

std::string Lower(std::string s) {
  // tolower is undefined for negative values other than EOF, which a plain char may hold for bytes
  // above 127; hence the unsigned char.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Whether the file reads as an exercise source; false when it cannot be read (the command that
// reads it then tells why).
bool IsSourceFile(const std::string& path) {
  try {
    tools::InputFile input(path);
    LineReader lines(FileSource(input), kMaxSourceLine, false);
    return LooksLikeSource(lines);
  } catch (const FileError&) {
    return false;
  }
}

// Reads `input` into `output` through `job`, which reads it (from its start, as often as it
// needs) with the readers `open` gives and writes with the sink it is given. The output is kept
// only when the job succeeds. Returns the exit code.
int Convert(const std::string& input, const std::string& output, std::size_t keep,
            bool stop_at_ctrl_z, std::ostream& err,
            const std::function<bool(const OpenLines& open, const Sink&)>& job) {
  try {
    // Must come before the output is opened, so that a file is not converted onto itself.
    tools::RefuseSameFile(input, output);
  } catch (const FileError& e) {
    err << output << ": " << e.what() << '\n';
    return 2;
  }
  // Each file is opened in its own try so that the message names the right one. The input goes
  // first: if it cannot be opened, no output is begun.
  std::optional<tools::InputFile> in;
  std::optional<tools::OutputFile> out;
  try {
    in.emplace(input);
  } catch (const FileError& e) {
    err << input << ": " << e.what() << '\n';
    return 2;
  }
  try {
    out.emplace(output);
  } catch (const FileError& e) {
    err << output << ": " << e.what() << '\n';
    return 2;
  }
  // A failed write is kept here and not thrown through the job, because a FileError that leaves
  // the job is reported as a fault of the input.
  std::string write_error;
  bool ok = false;
  try {
    const OpenLines open = [&] {
      in->Rewind();
      return LineReader(FileSource(*in), keep, stop_at_ctrl_z);
    };
    ok = job(open, [&](std::string_view bytes) {
      // After the first failed write the rest is ignored, but the job runs on to its end and its
      // diagnostics stay complete.
      if (!write_error.empty()) return;
      try {
        out->Write(bytes);
      } catch (const FileError& e) {
        write_error = e.what();
      }
    });
  } catch (const FileError& e) {
    err << input << ": " << e.what() << '\n';
    return 2;
  }
  try {
    // Commit may fail as well, and that is then told like any other write error.
    if (write_error.empty() && ok) out->Commit();
  } catch (const FileError& e) {
    write_error = e.what();
  }
  if (!write_error.empty()) {
    err << output << ": " << write_error << '\n';
    return 2;
  }
  // 1 means the content had errors; trouble with the files themselves has already returned 2.
  return ok ? 0 : 1;
}

// `link FILE --site URL`: the file must be a game file the game reads as it is.
int PrintLink(const std::string& file, const std::string& site, std::ostream& out,
              std::ostream& err) {
  const std::optional<Kind> kind = KindFromFileName(file);
  // The fifth character from the end is used below as the level: "TowW3.Txt" has nine characters,
  // so index 4 is the '3'. Indexing this way relies on the kind check having turned away names of
  // another form.
  const std::string name = fs::path(file).filename().string();
  if (!kind) {
    err << file << ": the name does not tell the exercise and level (the game's names are "
        << kinds::FileName(kinds::Of(Kind::kPairs), '3') << " and the like)\n";
    return 2;
  }
  std::string bytes;
  try {
    bytes = tools::ReadWholeFile(file, kMostLinkedBytes);
  } catch (const FileError& e) {
    err << file << ": " << e.what() << '\n';
    return 2;
  }
  // Asked before the rules run, so a source gets this one hint and not a list of format errors.
  if (LooksLikeSource(bytes)) {
    err << file << ": is an exercise source; build it first and link the game file\n";
    return 2;
  }
  Diagnostics diag(file);
  diag.set_limit(kMostProblems);
  CheckExerciseFile(bytes, *kind, diag);
  diag.Print(err);
  // Warnings are printed but do not hold back the link. No lists are given to this check, so
  // spelling is not looked at.
  if (diag.HasErrors()) return 1;
  // The game's own spelling of the name, whatever the file's case.
  const std::string game_name = kinds::FileName(kinds::Of(*kind), name[name.size() - 5]);
  out << ShareLink(site, game_name, bytes) << '\n';
  return 0;
}

}  // namespace

// Lists the folder first and checks afterwards, so when false is returned the report has not been
// touched. Subfolders are not entered.
bool CheckDirectory(const fs::path& dir, std::vector<Diagnostic>& report,
                    const CheckOptions& options) {
  std::error_code ec;
  // The sorted map, with each group of files sorted too, makes the report's order independent of
  // the order in which the system lists the folder.
  std::map<std::string, std::vector<fs::path>> by_name;  // lower-case name -> the files
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (!KindFromFileName(path) && PictureTypeOfName(path) == PictureType::kNone) continue;
    by_name[Lower(path.filename().string())].push_back(path);
  }
  // A failed step turns the iterator into the end one, so an error while listing looks like a
  // normal finish until ec is asked.
  if (ec) return false;
  for (auto& [name, files] : by_name) {
    std::sort(files.begin(), files.end());
    // "TowW3.Txt" and "toww3.txt" share the key "toww3.txt"; the clash is reported once, at the
    // first name in sorted order, and each file is still checked.
    if (files.size() > 1) {
      std::string names;
      for (const fs::path& f : files) names += (names.empty() ? "" : ", ") + f.filename().string();
      report.push_back({files.front().string(), 0, Severity::kError,
                        "the names " + names +
                            " differ only in case; the game opens one of them, whichever it "
                            "finds first"});
    }
    // The result needs no look: the names were filtered above, so CheckFile recognises each of
    // these files.
    for (const fs::path& file : files) CheckFile(file, options, false, report);
  }
  for (const std::string& name : ExerciseFileNames()) {
    // Compared in lower case, so a file in any spelling of the name counts as present. Missing
    // pictures are not reported here.
    if (!by_name.count(Lower(name)))
      report.push_back({(dir / name).string(), 0, Severity::kError,
                        "is missing; the game finds no exercise of that kind and level"});
  }
  return true;
}

// Returns 0 on success, 1 when the content or a list has errors, and 2 when a file, folder or name
// cannot be used; the parser's own code is passed on when parsing ends the run.
int RunAuthor(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{
      "Builds the game's exercise files from their sources, turns them back into "
      "sources, and checks sources and folders of game files."};
  app.name("milim-author");
  app.require_subcommand(1);
  app.footer(
      "Besides the errors that keep a file from working, build and check warn of breaches of "
      "the content rules (the odd word's place, blanks as long as their answers, pointing, "
      "spelling, answers given away by their letters); --strict makes them errors. Words hspell "
      "does not know are checked when hspell is installed; those it cannot know are listed, each "
      "with a tab and its reason, in " +
      std::string(kUnknownWordsFile) + " and the lines that may keep a give-away in " +
      std::string(kAllowedGiveawaysFile) +
      ", beside the files checked or else installed with the game's data.");

  // Build and check bind their options to these same variables, which works because exactly one
  // subcommand is accepted in a run.
  bool strict = false;
  std::string unknown_words, allowed_giveaways;
  auto add_rule_options = [&](CLI::App* command) {
    command->add_flag("--strict", strict, "breaches of the content rules are errors");
    command->add_option(
        "--unknown-words", unknown_words,
        "the list of words hspell cannot know (default: " + std::string(kUnknownWordsFile) +
            " beside the files checked, else the game's installed one)");
    command->add_option("--allowed-giveaways", allowed_giveaways,
                        "the list of lines that may keep a give-away (default: " +
                            std::string(kAllowedGiveawaysFile) +
                            " beside the files checked, else the game's installed one)");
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
  std::vector<std::string> keywords;
  for (const kinds::ExerciseKind& k : kinds::kKinds) keywords.emplace_back(k.keyword);
  extract
      ->add_option("--kind", extract_kind,
                   "kind of exercise, when the file name does not tell it: " + KindKeywordList())
      ->check(CLI::IsMember(keywords));

  std::string link_file;
  std::string link_site(kDefaultSite);
  CLI::App* link = app.add_subcommand(
      "link", "print the link to the game page that carries the game file FILE to a class");
  link->add_option("FILE", link_file, "exercise file (its name tells the exercise and level)")
      ->required();
  link->add_option("--site", link_site, "the game page's address (default: " +
                                            std::string(kDefaultSite) + ")");

  std::vector<std::string> check_paths;
  CLI::App* check = app.add_subcommand(
      "check", "check source files, and the exercise and picture files of folders");
  check->add_option("PATH", check_paths, "source file, or folder of game files")->required();
  add_rule_options(check);

  // CLI11 takes a vector of arguments in reverse order, last one first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  if (const auto code = milim::tools::ParseCommandLine(app, out, err, reversed)) return *code;

  if (build->parsed()) {
    std::vector<Diagnostic> list_report;
    // The lists are looked for beside the source, not beside the output.
    const RuleLists lists =
        LoadRuleLists(unknown_words, allowed_giveaways, FolderOf(build_source), list_report);
    for (const Diagnostic& d : list_report) err << FormatDiagnostic(d) << '\n';
    // A list that cannot be read would let words through unchecked: nothing is built.
    if (std::any_of(list_report.begin(), list_report.end(),
                    [](const Diagnostic& d) { return d.severity == Severity::kError; }))
      return 1;
    Diagnostics diag(build_source);
    diag.set_strict(strict);
    diag.set_limit(kMostProblems);
    const int code = Convert(build_source, build_out, kMaxSourceLine, false, err,
                             [&](const OpenLines& open, const Sink& write) {
                               LineReader lines = open();
                               return BuildExerciseFrom(lines, write, build_out, diag,
                                                        &lists.spelling, &lists.giveaways);
                             });
    diag.Print(err);
    return code;
  }

  if (extract->parsed()) {
    // An explicit --kind wins over the name, even when the name tells another kind.
    std::optional<Kind> kind =
        extract_kind.empty() ? KindFromFileName(extract_file) : KindFromKeyword(extract_kind);
    if (!kind) {
      err << extract_file << ": the name does not tell the kind of exercise; give --kind\n";
      return 2;
    }
    // Tested before Convert opens the output, so swapping the two arguments does not overwrite the
    // game file with an extract.
    if (IsSourceFile(extract_file)) {
      err << extract_file
          << ": is an exercise source, not a game file; extract reads the game file and writes "
             "the source: milim-author extract FILE SOURCE\n";
      return 2;
    }
    // The give-aways the game's own files may keep are listed beside them, as for check.
    std::vector<Diagnostic> list_report;
    const RuleLists lists = LoadRuleLists("", "", FolderOf(extract_file), list_report);
    // Problems in the lists are shown but do not stop the extraction, unlike in build.
    for (const Diagnostic& d : list_report) err << FormatDiagnostic(d) << '\n';
    Diagnostics diag(extract_file);
    diag.set_limit(kMostProblems);
    const std::string origin = fs::path(extract_file).filename().string();
    const int code =
        Convert(extract_file, extract_source, kMaxFileLine, true, err,
                [&](const OpenLines& open, const Sink& write) {
                  ExtractExerciseFrom(open, *kind, origin, write, diag, &lists.giveaways);
                  // By now the text has been written to the sink; returning false is what keeps
                  // Convert from committing it.
                  return !diag.HasErrors();
                });
    diag.Print(err);
    return code;
  }

  if (link->parsed()) return PrintLink(link_file, link_site, out, err);

  std::vector<Diagnostic> report;
  bool unreadable = false;
  for (const std::string& path : check_paths) {
    std::error_code ec;
    // A path that does not exist is no folder, so it goes to CheckFile, whose FileError is caught
    // below.
    const bool folder = fs::is_directory(path, ec);
    CheckOptions options;
    options.strict = strict;
    // Loaded anew for each path, since the default lists depend on the folder the path is in.
    const RuleLists lists = LoadRuleLists(unknown_words, allowed_giveaways,
                                          folder ? fs::path(path) : FolderOf(path), report);
    // The options point into lists, so both must live until this path has been checked.
    options.spelling = &lists.spelling;
    options.giveaways = &lists.giveaways;
    try {
      if (folder) {
        if (!CheckDirectory(path, report, options)) {
          err << path << ": cannot be read as a folder\n";
          unreadable = true;
        }
      } else if (!CheckFile(path, options, true, report)) {
        err << path << ": neither an exercise source nor a game file\n";
        unreadable = true;
      }
    } catch (const FileError& e) {
      err << path << ": " << e.what() << '\n';
      // One unusable path does not end the run: the others are still checked and their problems
      // printed.
      unreadable = true;
    }
  }
  bool errors = false;
  for (const Diagnostic& d : report) {
    out << FormatDiagnostic(d) << '\n';
    errors = errors || d.severity == Severity::kError;
  }
  // An unusable path outweighs errors in the content, so a caller seeing 1 knows that each path
  // was accepted for checking.
  if (unreadable) return 2;
  return errors ? 1 : 0;
}

}  // namespace milim::author
