/*
 * Turns a source text into screens in stored form, line by line. Line skips comments and blank
 * lines, settles the kind and sends the rest to Content, which fills the open screen; the next
 * "screen" line or Finish checks that screen's counts and hands it to the sink. Finish must
 * therefore follow the last line, or the last screen is lost. Reading goes on after an error in a
 * line, so one run can report several, but a file judged to be in another encoding is dropped at
 * once.
 */
#include <algorithm>
#include <cctype>
#include <optional>

#include "foreign_encoding.h"
#include "source_format.h"

namespace milim::author {

namespace {

bool IsBlank(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\u00A0';
}

// Trims blanks at both ends and turns every run of blanks inside into one space.
std::u32string Tidy(std::u32string_view s) {
  std::u32string out;
  bool pending_space = false;
  for (char32_t c : s) {
    if (IsBlank(c)) {
      // Nothing is pending while out is empty, so leading blanks vanish; trailing ones vanish
      // because no character follows to write the space.
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out += U' ';
    pending_space = false;
    out += c;
  }
  return out;
}

std::string AsciiLower(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) {
    // One character beyond ASCII empties the result, so the line cannot match a keyword.
    if (c >= 0x80) return {};
    out += static_cast<char>(std::tolower(static_cast<int>(c)));
  }
  return out;
}

// "kind: pairs" -> "pairs"; nullopt when the line is not a kind line.
std::optional<std::u32string> KindLine(const std::u32string& line) {
  const std::size_t colon = line.find(U':');
  if (colon == std::u32string::npos) return std::nullopt;
  if (AsciiLower(Tidy(line.substr(0, colon))) != "kind") return std::nullopt;
  return Tidy(line.substr(colon + 1));
}

// "screen", "screen 2", "screen: animals".
bool IsScreenLine(const std::u32string& line) {
  if (line.size() < 6 || AsciiLower(line.substr(0, 6)) != "screen") return false;
  // The character after the word decides: "screens" and "screen2" are content, not the start of a
  // screen.
  return line.size() == 6 || IsBlank(line[6]) || line[6] == U':';
}

// A blank written as exactly three underscores stands for one as long as the answer.
constexpr std::u32string_view kBlankOfAnswerLength = U"___";

// `sentence` with a blank of exactly three underscores widened to the answer's stored length.
std::u32string WidenBlank(const std::u32string& sentence, const std::u32string& answer) {
  const std::size_t first = sentence.find(U'_');
  if (first == std::u32string::npos) return sentence;
  std::size_t end = first;
  while (end < sentence.size() && sentence[end] == U'_') ++end;
  // Only a single run of exactly three is widened: with an answer of five stored characters "___"
  // becomes "_____", while "____" or a second blank leaves the sentence as written.
  if (end - first != kBlankOfAnswerLength.size() || sentence.find(U'_', end) != std::u32string::npos)
    return sentence;
  // Text encodes the answer again and reports its problems there; using diag here would report
  // them twice.
  Diagnostics ignored;
  const std::size_t length = EncodeSourceText(answer, 0, ignored).chars.size();
  if (length == 0) return sentence;
  std::u32string out = sentence;
  out.replace(first, end - first, length, U'_');
  return out;
}

}  // namespace

SourceReader::SourceReader(Diagnostics& diag, ScreenSink sink)
    : diag_(diag), sink_(std::move(sink)) {}

void SourceReader::NotUtf8(std::string_view raw, int number) {
  // Only an earlier line beyond ASCII shows that the file is UTF-8; plain ASCII lines read the
  // same in many encodings and prove nothing.
  if (utf8_seen_) {
    diag_.Error(number, "the line is not valid UTF-8");  // a damaged line of a UTF-8 file
    return;
  }
  // The whole file is in another encoding: one message, and nothing more is read of it.
  diag_.Error(number, NotUtf8Message(GuessEncoding(raw, number == 1), diag_.file()));
  stopped_ = true;
  // The half-read screen is dropped, so no count error follows the encoding message.
  open_ = false;
}

void SourceReader::Line(const RawLine& line) {
  if (stopped_) return;
  const int number = line.number;
  last_number_ = number;
  std::string_view raw = line.text;
  // Left in place, a byte order mark would stand before "kind" and keep KindLine from matching.
  if (number == 1 && raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);
  if (raw.ends_with('\r')) raw.remove_suffix(1);
  const std::size_t first = raw.find_first_not_of(" \t");
  // This comes before decoding, because a cut can fall inside a character and make valid text look
  // like bad UTF-8.
  if (line.cut()) {
    if (first != std::string_view::npos && raw[first] == '#') return;  // a long comment
    diag_.Error(number, "the line has " + std::to_string(line.length) +
                            " bytes; a line of a source holds at most " +
                            std::to_string(kMaxSourceLine));
    return;
  }
  const std::optional<std::u32string> decoded = DecodeUtf8(raw);
  if (!decoded) {
    NotUtf8(raw, number);
    return;
  }
  if (std::any_of(raw.begin(), raw.end(), [](char c) { return (c & 0x80) != 0; }))
    utf8_seen_ = true;
  const std::u32string text = Tidy(*decoded);
  // The heading is itself a comment, so this test has to stand before the return for comments.
  if (!kind_ && text.starts_with(kExtractedHeading)) extracted_ = true;
  if (text.empty() || text[0] == U'#') return;

  if (const auto kind = KindLine(text)) {
    if (kind_) {
      diag_.Error(number, "a second \"kind:\" line");
      return;
    }
    kind_ = KindFromKeyword(EncodeUtf8(*kind));
    if (!kind_) {
      diag_.Error(number, "unknown kind " + QuotedText(*kind) + "; use " + KindKeywordList());
      kind_ = Kind::kPairs;  // read on, so that the rest of the file is checked too
    }
    return;
  }
  if (!kind_) {
    diag_.Error(number, "the file must begin with a \"kind:\" line, such as \"kind: pairs\"");
    // Content and FinishScreen dereference kind_, so it needs a value from here on; setting it
    // also keeps this message from repeating on later lines.
    kind_ = Kind::kPairs;
  }
  if (IsScreenLine(text)) {
    // Does nothing when no screen is open, so the first "screen" line hands on no empty screen.
    FinishScreen();
    StartScreen(number);
    return;
  }
  // The first screen may start without a "screen" line; it then takes the number of its first
  // content line.
  if (!open_) StartScreen(number);
  Content(text, number);
}

void SourceReader::Finish() {
  if (stopped_) return;
  FinishScreen();
  if (!kind_)
    diag_.Error(1, "the file has no \"kind:\" line");
  else if (screens_ == 0)
    diag_.Error(last_number_, "the file has no screen");
}

void SourceReader::StartScreen(int number) {
  open_ = true;
  screen_ = Screen{};
  screen_.line = number;
  texts_.clear();
}

void SourceReader::Content(const std::u32string& line, int number) {
  const std::size_t eq = line.find(U'=');
  if (eq == std::u32string::npos) {
    if (HasRows(*kind_)) {
      diag_.Error(number, "a row needs \"=\" and then its odd word");
      // The faulty row still counts as an entry, so FinishScreen does not add a wrong row count to
      // the same mistake.
      screen_.entries.push_back({Text(line, number), StoredText{{}, ";", 0}});
      return;
    }
    screen_.extras.push_back(Text(line, number));
    return;
  }
  if (line.find(U'=', eq + 1) != std::u32string::npos)
    diag_.Error(number, "more than one \"=\" on the line");
  std::u32string left = Tidy(line.substr(0, eq));
  const std::u32string right = Tidy(line.substr(eq + 1));
  // Widening comes before Text, so the stored form and the text kept in texts_ have the same
  // blank.
  if (HasSentences(*kind_)) left = WidenBlank(left, right);
  if (left.empty()) diag_.Error(number, "nothing before \"=\"");
  if (right.empty()) diag_.Error(number, "nothing after \"=\"");
  // Braces evaluate from left to right, so texts_ receives the left text before the right one.
  screen_.entries.push_back({Text(left, number), Text(right, number)});
}

StoredText SourceReader::Text(const std::u32string& text, int number) {
  texts_.push_back({text, number});
  StoredText t = ToDisplayOrder(EncodeSourceText(text, number, diag_));
  t.line = number;
  return t;
}

void SourceReader::FinishScreen() {
  if (!open_) return;
  open_ = false;
  const Kind kind = *kind_;
  const int entries = static_cast<int>(screen_.entries.size());
  const int extras = static_cast<int>(screen_.extras.size());
  // A screen with wrong counts is reported on its first line and still handed on, so a sink cannot
  // rely on the counts.
  if (entries != EntriesPerScreen(kind) || extras != ExtrasPerScreen(kind)) {
    std::string msg = "the screen has " + std::to_string(entries);
    const std::string need = std::to_string(EntriesPerScreen(kind));
    if (HasRows(kind)) {
      msg += " rows; it needs " + need;
    } else {
      const std::string what = HasSentences(kind) ? " sentences" : " items";
      msg += what + " and " + std::to_string(extras) + " extra words; it needs " + need + what +
             " and " + std::to_string(ExtrasPerScreen(kind)) + " extra words";
    }
    diag_.Error(screen_.line, msg);
  }
  ++screens_;
  sink_(kind, std::move(screen_), std::move(texts_));
  texts_.clear();
}

// The first line that is neither blank nor a comment decides. The lines read up to there are used
// up, so parsing needs a fresh reader.
bool LooksLikeSource(LineReader& lines) {
  for (RawLine line; lines.Next(line);) {
    std::string_view raw = line.text;
    if (line.number == 1 && raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);
    if (raw.ends_with('\r')) raw.remove_suffix(1);
    // A comment in any encoding: a source saved in another one is still told as a source.
    const std::size_t first = raw.find_first_not_of(" \t");
    if (first != std::string_view::npos && raw[first] == '#') continue;
    const std::optional<std::u32string> decoded = DecodeUtf8(raw);
    if (!decoded) return false;
    const std::u32string tidy = Tidy(*decoded);
    // The keyword is not checked, so "kind: foo" still counts as a source and gets its proper
    // error when parsed.
    if (!tidy.empty() && tidy[0] != U'#') return KindLine(tidy).has_value();
  }
  return false;
}

bool LooksLikeSource(std::string_view bytes) {
  LineReader lines(ReadFrom(bytes), kMaxSourceLine, false);
  return LooksLikeSource(lines);
}

Exercise ParseSource(std::string_view source, Diagnostics& diag, std::vector<LineText>* texts) {
  Exercise ex;
  SourceReader reader(diag, [&](Kind kind, Screen&& screen, std::vector<LineText>&& lines) {
    ex.kind = kind;
    ex.screens.push_back(std::move(screen));
    if (texts) texts->insert(texts->end(), lines.begin(), lines.end());
  });
  LineReader lines(ReadFrom(source), kMaxSourceLine, false);
  for (RawLine line; lines.Next(line);) reader.Line(line);
  reader.Finish();
  // The sink sets the kind only when a screen arrives; this covers a file that has a "kind:" line
  // but no screen.
  if (reader.kind()) ex.kind = *reader.kind();
  return ex;
}

}  // namespace milim::author
