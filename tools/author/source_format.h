// The source files teachers write (see content/exercises/FORMAT.md): UTF-8 in reading order with
// vowel points, a "kind:" line, "screen" lines, and one line per item, extra word or row.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"
#include "exercise.h"
#include "line_reader.h"

namespace milim::author {

// The longest line a source may have; a longer one is an error (or a comment, and skipped).
constexpr std::size_t kMaxSourceLine = 4096;

// How a source that extract wrote from a game file without a points block begins: a comment,
// so that the format needs nothing new. Such a file keeps no shin or sin dot and no dagesh on a
// letter without a vowel, so the source cannot have them; while a comment of this beginning
// stands before the "kind:" line, the pointing rules ask for no more than a game file keeps, and
// build writes no points block (the file's points are all in its mark lines).
constexpr std::u32string_view kExtractedHeading = U"# Made by milim-author extract from ";
// How a source that extract wrote from a file with a points block begins: it has every point,
// and every rule applies.
constexpr std::u32string_view kExtractedWholeHeading = U"# Extracted by milim-author from ";

// Reads a source line by line and hands on every screen, with its texts as written, once it is
// complete. Every problem is reported with its line. A sentence whose blank is written "___"
// gets a blank as long as its answer.
class SourceReader {
 public:
  using ScreenSink = std::function<void(Kind, Screen&&, std::vector<LineText>&&)>;

  SourceReader(Diagnostics& diag, ScreenSink sink);
  // Lines as a LineReader keeping kMaxSourceLine bytes gives them.
  void Line(const RawLine& line);
  void Finish();
  // The kind the "kind:" line gave, once it has been read.
  std::optional<Kind> kind() const { return kind_; }
  // Whether the source is one extract wrote (kExtractedHeading before the "kind:" line).
  bool extracted() const { return extracted_; }

 private:
  void NotUtf8(std::string_view raw, int number);
  void StartScreen(int number);
  void Content(const std::u32string& line, int number);
  StoredText Text(const std::u32string& text, int number);
  void FinishScreen();

  Diagnostics& diag_;
  ScreenSink sink_;
  std::optional<Kind> kind_;
  bool extracted_ = false;
  bool utf8_seen_ = false;  // a line beyond ASCII was read as UTF-8
  bool stopped_ = false;    // the file is in another encoding: the rest is not read
  bool open_ = false;
  Screen screen_;
  std::vector<LineText> texts_;
  int screens_ = 0;
  int last_number_ = 0;
};

// Reads a source file into an exercise in stored form. Every problem is reported with its line;
// the result is complete only when no error was reported. A sentence whose blank is written
// "___" gets a blank as long as its answer. `texts`, when given, receives every text as written
// (with that blank), for the rules that need the points the stored form drops.
Exercise ParseSource(std::string_view source, Diagnostics& diag,
                     std::vector<LineText>* texts = nullptr);

// Whether the bytes are a source file: the first line that is not blank or a comment is a
// "kind:" line.
bool LooksLikeSource(LineReader& lines);
bool LooksLikeSource(std::string_view bytes);

// A source file written from an exercise: its heading (kExtractedHeading, or with
// `every_point` kExtractedWholeHeading, and `origin`, the file it came from, and what that
// means), then each screen, numbered from 1.
std::string SourceHeading(Kind kind, std::string_view origin, bool every_point);
std::string SourceScreen(const Screen& screen, int number);

}  // namespace milim::author
