// The three jobs of milim-author, usable without the command line (the tests call them).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"
#include "exercise.h"
#include "giveaway_rules.h"
#include "line_reader.h"
#include "points_block.h"
#include "spelling.h"

namespace milim::author {

// Where a job puts the file it makes, a piece at a time.
using Sink = std::function<void(std::string_view bytes)>;

// The jobs on files read line by line, so that no file is held whole; the ones below do the
// same on bytes in memory. `lines` keep kMaxSourceLine bytes of a source's lines; an exercise
// file is read through `open`, more than once (its points block first). Building writes nothing
// more once an error has been reported, and returns false then; it ends the file with its
// points block, but for a source that extract made from a file without one (its points are
// those of the file, which the block would only repeat).
bool BuildExerciseFrom(LineReader& lines, const Sink& write, const std::filesystem::path& out_name,
                       Diagnostics& diag, const UnknownWords* spelling,
                       const AllowedGiveaways* giveaways = nullptr);
void ExtractExerciseFrom(const OpenLines& open, Kind kind, std::string_view origin,
                         const Sink& write, Diagnostics& diag,
                         const AllowedGiveaways* giveaways = nullptr);
void CheckExerciseFrom(const OpenLines& open, Kind kind, Diagnostics& diag,
                       const UnknownWords* spelling, const AllowedGiveaways* giveaways = nullptr);

// Builds the bytes of an exercise file from the text of a source file. `out_name` is the name
// the file will have: when it is one of the game's names, the source's kind must match it.
// Breaches of the content rules are reported as `diag` has them (warnings, or errors when
// strict); with `spelling`, hspell checks the words too; the lines `giveaways` lists may keep
// their give-away. nullopt when an error was reported.
std::optional<std::string> BuildExercise(std::string_view source,
                                         const std::filesystem::path& out_name, Diagnostics& diag,
                                         const UnknownWords* spelling = nullptr,
                                         const AllowedGiveaways* giveaways = nullptr);

// Turns an exercise file back into a source, with every point of its points block. Problems of
// the file are reported, and so is every line that building the source would not give back byte
// for byte (a warning).
std::string ExtractExercise(std::string_view bytes, Kind kind, std::string_view origin,
                            Diagnostics& diag);

// Checks one exercise file: line ends, screens, mark lines, lengths, blanks and odd words, and
// the content rules as far as the stored texts still show them.
void CheckExerciseFile(std::string_view bytes, Kind kind, Diagnostics& diag,
                       const UnknownWords* spelling = nullptr,
                       const AllowedGiveaways* giveaways = nullptr);

struct CheckOptions {
  bool strict = false;                   // content rules are errors
  const UnknownWords* spelling = nullptr;  // when set, hspell checks the words
  const AllowedGiveaways* giveaways = nullptr;  // the lines that may keep a give-away
};

// Checks every exercise file (source or game file) and picture file of a folder, and reports
// the game's exercise files that are missing, are not regular files (folders, pipes, devices,
// links to nothing or looping links) or stand twice but for case; the problems go to `report`,
// one per line. Returns false when the folder cannot be read.
bool CheckDirectory(const std::filesystem::path& dir, std::vector<Diagnostic>& report,
                    const CheckOptions& options = {});

// The command line: "build SOURCE OUT [--strict]", "extract FILE SOURCE [--kind K]",
// "link FILE [--site URL]" (the share link of a game file),
// "check PATH... [--strict]" (a folder of game files, or source files).
// Returns the exit code: 0 done, 1 problems found, 2 wrong use or a file that cannot be read or
// written.
int RunAuthor(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace milim::author
