#include <cctype>
#include <optional>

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
  if (end - first != kBlankOfAnswerLength.size() || sentence.find(U'_', end) != std::u32string::npos)
    return sentence;
  Diagnostics ignored;
  const std::size_t length = EncodeSourceText(answer, 0, ignored).chars.size();
  if (length == 0) return sentence;
  std::u32string out = sentence;
  out.replace(first, end - first, length, U'_');
  return out;
}

class Parser {
 public:
  Parser(Diagnostics& diag, std::vector<LineText>* texts) : diag_(diag), texts_(texts) {}

  Exercise Run(std::string_view source) {
    if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);
    int number = 0;
    std::size_t start = 0;
    // A final line break ends the last line; it does not begin another one.
    if (source.ends_with('\n')) source.remove_suffix(1);
    while (start <= source.size()) {
      std::size_t end = source.find('\n', start);
      if (end == std::string_view::npos) end = source.size();
      std::string_view raw = source.substr(start, end - start);
      if (raw.ends_with('\r')) raw.remove_suffix(1);
      ++number;
      Line(raw, number);
      start = end + 1;
    }
    FinishScreen();
    if (!kind_)
      diag_.Error(1, "the file has no \"kind:\" line");
    else if (ex_.screens.empty())
      diag_.Error(number, "the file has no screen");
    return std::move(ex_);
  }

 private:
  void Line(std::string_view raw, int number) {
    const std::optional<std::u32string> decoded = DecodeUtf8(raw);
    if (!decoded) {
      diag_.Error(number, "the line is not valid UTF-8");
      return;
    }
    const std::u32string line = Tidy(*decoded);
    if (line.empty() || line[0] == U'#') return;

    if (const auto kind = KindLine(line)) {
      if (kind_) {
        diag_.Error(number, "a second \"kind:\" line");
        return;
      }
      kind_ = KindFromKeyword(EncodeUtf8(*kind));
      if (!kind_) {
        diag_.Error(number, "unknown kind \"" + EncodeUtf8(*kind) +
                                "\"; use pairs, opposites, synonyms, sentences or odd-word-out");
        kind_ = Kind::kPairs;  // read on, so that the rest of the file is checked too
      }
      ex_.kind = *kind_;
      return;
    }
    if (!kind_) {
      diag_.Error(number, "the file must begin with a \"kind:\" line, such as \"kind: pairs\"");
      kind_ = Kind::kPairs;
      ex_.kind = *kind_;
    }
    if (IsScreenLine(line)) {
      FinishScreen();
      open_ = true;
      screen_ = Screen{};
      screen_.line = number;
      return;
    }
    if (!open_) {
      open_ = true;
      screen_ = Screen{};
      screen_.line = number;
    }
    Content(line, number);
  }

  void Content(const std::u32string& line, int number) {
    const std::size_t eq = line.find(U'=');
    if (eq == std::u32string::npos) {
      if (HasRows(*kind_)) {
        diag_.Error(number, "a row needs \"=\" and then its odd word");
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
    if (*kind_ == Kind::kSentences) left = WidenBlank(left, right);
    if (left.empty()) diag_.Error(number, "nothing before \"=\"");
    if (right.empty()) diag_.Error(number, "nothing after \"=\"");
    screen_.entries.push_back({Text(left, number), Text(right, number)});
  }

  StoredText Text(const std::u32string& text, int number) {
    if (texts_) texts_->push_back({text, number});
    StoredText t = ToDisplayOrder(EncodeSourceText(text, number, diag_));
    t.line = number;
    return t;
  }

  void FinishScreen() {
    if (!open_) return;
    open_ = false;
    const Kind kind = *kind_;
    const int entries = static_cast<int>(screen_.entries.size());
    const int extras = static_cast<int>(screen_.extras.size());
    if (entries != EntriesPerScreen(kind) || extras != ExtrasPerScreen(kind)) {
      std::string msg = "the screen has " + std::to_string(entries);
      if (HasRows(kind)) {
        msg += " rows; it needs 9";
      } else {
        const char* what = kind == Kind::kSentences ? " sentences" : " items";
        msg += what + std::string(" and ") + std::to_string(extras) + " extra words; it needs 5" +
               what + " and 4 extra words";
      }
      diag_.Error(screen_.line, msg);
    }
    ex_.screens.push_back(std::move(screen_));
  }

  Diagnostics& diag_;
  std::vector<LineText>* texts_;
  Exercise ex_;
  std::optional<Kind> kind_;
  bool open_ = false;
  Screen screen_;
};

}  // namespace

bool LooksLikeSource(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view raw = bytes.substr(start, end - start);
    if (raw.ends_with('\r')) raw.remove_suffix(1);
    const std::optional<std::u32string> line = DecodeUtf8(raw);
    if (!line) return false;
    const std::u32string tidy = Tidy(*line);
    if (!tidy.empty() && tidy[0] != U'#') return KindLine(tidy).has_value();
    start = end + 1;
  }
  return false;
}

Exercise ParseSource(std::string_view source, Diagnostics& diag, std::vector<LineText>* texts) {
  Parser parser(diag, texts);
  return parser.Run(source);
}

}  // namespace milim::author
