// Parsing of the headless input script.
#include "headless/script.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "platform/scan_codes.h"
#include "platform/utf8.h"

namespace milim::platform::script {

namespace {

// Folds ASCII letters only, so the bytes of a Hebrew letter must match exactly. The size test
// comes first because the loop indexes both views by the length of `a`.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A '#' counts only after a blank, so "a#1.png" stays whole. The blank before the '#' stays in the
// result, which is why callers trim afterwards.
std::string_view StripComment(std::string_view s) {
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i] == '#' && IsBlank(s[i - 1])) return s.substr(0, i);
  return s;
}

// Runs of blanks give no empty words. The words are views into `s`, so they last only as long as
// its text.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// One character at the front of `s` that a key types (see keys::TypedCode). Returns its key code
// and the bytes used, or nothing.
std::optional<std::pair<std::uint8_t, std::size_t>> CharacterKey(std::string_view s) {
  if (s.empty()) return std::nullopt;
  const Utf8Step step = NextUtf8(s, 0);
  // Besides rejecting a bad sequence, this guarantees that a returned length is at least 1, which
  // the `type` loop in Parse needs to move forward.
  if (step.length == 0) return std::nullopt;
  const std::optional<std::uint8_t> code = keys::TypedCode(step.cp);
  if (!code) return std::nullopt;
  return std::pair{*code, step.length};
}

// The whole word must be a decimal number: "12x" fails because parsing stops before its end, and
// "+5" because from_chars takes no plus sign. The range is tested before the cast, so 40000 is
// refused for -32768..32767 instead of wrapping. On failure `out` keeps its value.
template <typename T>
bool Number(std::string_view s, T& out, long long lo, long long hi) {
  long long v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
  out = static_cast<T>(v);
  return true;
}

// A word of the script as a message quotes it: control characters and bytes that are not
// UTF-8 escaped as \xNN, cut after 32 characters, so that any line prints as one short line.
std::string Shown(std::string_view word) {
  constexpr int kMaxShown = 32;
  std::string out = "'";
  int shown = 0;
  for (std::size_t i = 0; i < word.size();) {
    // Counts characters, not output bytes: an escaped one counts once however long its escape. The
    // 33rd character brings the dots.
    if (shown++ == kMaxShown) {
      out += "...";
      break;
    }
    const Utf8Step step = NextUtf8(word, i);
    if (step.length == 0 || step.cp < 0x20 || (step.cp >= 0x7F && step.cp < 0xA0)) {
      // A byte that does not decode is escaped alone, and decoding resumes at the next one. A
      // decoded control character has all its bytes escaped: U+0085 prints as \xC2\x85.
      const std::size_t n = step.length == 0 ? 1 : step.length;
      for (std::size_t k = 0; k < n; ++k) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(word[i + k]));
        out += hex;
      }
      i += n;
    } else {
      out.append(word.substr(i, step.length));
      i += step.length;
    }
  }
  return out + "'";
}

}  // namespace

std::optional<std::pair<std::uint8_t, std::uint8_t>> KeyByName(std::string_view name) {
  for (const keys::NamedKey& k : keys::NAMED_KEYS)
    if (EqualsIgnoringCase(name, k.name)) return std::pair{k.code.ascii, k.code.scan};
  // The character must fill the whole name, so "ab" is no key. A bare space is refused here, and a
  // key found this way has scan code 0.
  if (auto c = CharacterKey(name); c && c->second == name.size() && c->first != ' ')
    return std::pair{c->first, std::uint8_t{0}};
  return std::nullopt;
}

// Stops at the first faulty line and returns only its error, dropping the commands gathered so
// far. An empty text gives a script without commands.
std::variant<Script, ScriptError> Parse(std::string_view text) {
  Script script;
  int line_no = 0;
  // A byte-order mark that an editor put at the start is no part of the first line.
  std::size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  // The last line needs no newline: its `nl` becomes text.size(), so `pos` ends one past that and
  // the loop stops. A text ending in a newline gives one more, empty line, which is skipped.
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view raw = text.substr(pos, nl - pos);
    pos = nl + 1;
    // Counted before blank and comment lines are skipped, so that errors give the line as an
    // editor numbers it.
    ++line_no;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string_view line = raw;
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;

    auto fail = [&](std::string message) { return ScriptError{line_no, std::move(message)}; };
    std::size_t word_end = 0;
    while (word_end < line.size() && !IsBlank(line[word_end])) ++word_end;
    const std::string_view verb = line.substr(0, word_end);
    Command c;
    c.line = line_no;

    // Handled before the arguments are split, because here '#' and further blanks are text to
    // type: "type  a #" gives a space, 'a', a space and '#'.
    if (verb == "type") {
      // The text is everything after the one blank that follows the command word.
      std::string_view t = word_end < line.size() ? line.substr(word_end + 1) : std::string_view();
      if (t.empty()) return fail("type needs a text");
      while (!t.empty()) {
        auto ch = CharacterKey(t);
        if (!ch) return fail("type: a character that no key gives");
        c.kind = Command::Kind::Key;
        c.ascii = ch->first;
        c.scan = ch->first == keys::SPACE.ascii ? keys::SPACE.scan : 0;
        script.commands.push_back(c);
        t.remove_prefix(ch->second);
      }
      continue;
    }

    const auto args = Words(Trim(StripComment(line.substr(word_end))));
    if (verb == "key") {
      if (args.empty()) return fail("key needs at least one key name");
      for (std::string_view name : args) {
        if (EqualsIgnoringCase(name, "CtrlBreak")) {
          c.kind = Command::Kind::CtrlBreak;
        } else if (auto k = KeyByName(name)) {
          c.kind = Command::Kind::Key;
          c.ascii = k->first;
          c.scan = k->second;
        } else {
          return fail("unknown key name " + Shown(name));
        }
        script.commands.push_back(c);
      }
    } else if (verb == "wait") {
      c.kind = Command::Kind::Wait;
      // The count is tested first, so args[0] is read only when it exists. The upper limit is 24
      // hours in milliseconds.
      if (args.size() != 1 || !Number(args[0], c.ms, 0, 86400000))
        return fail("wait needs a number of milliseconds (0..86400000)");
      script.commands.push_back(c);
    } else if (verb == "shot") {
      c.kind = Command::Kind::Shot;
      // Taken from the line instead of `args`, so a file name may hold blanks: "shot my screen.png
      // # end" gives "my screen.png".
      c.file = std::string(Trim(StripComment(line.substr(word_end))));
      if (c.file.empty()) return fail("shot needs a file name");
      script.commands.push_back(c);
    } else if (verb == "mouse") {
      c.kind = Command::Kind::Mouse;
      if (args.size() != 2 || !Number(args[0], c.dx, -32768, 32767) ||
          !Number(args[1], c.dy, -32768, 32767))
        return fail("mouse needs two motions in mickeys (-32768..32767)");
      script.commands.push_back(c);
      script.uses_mouse = true;
    } else if (verb == "point") {
      c.kind = Command::Kind::Point;
      if (args.size() != 2 || !Number(args[0], c.dx, 0, 319) || !Number(args[1], c.dy, 0, 199))
        return fail("point needs a pixel of the screen: X 0..319, Y 0..199");
      script.commands.push_back(c);
      script.uses_mouse = true;
    } else if (verb == "click") {
      if (!args.empty()) return fail("click takes no arguments");
      c.kind = Command::Kind::Button;
      c.down = true;
      script.commands.push_back(c);
      // The same command is queued again as the release, so a click equals "button down" followed
      // by "button up".
      c.down = false;
      script.commands.push_back(c);
      script.uses_mouse = true;
    } else if (verb == "button") {
      c.kind = Command::Kind::Button;
      if (args.size() != 1 || (args[0] != "down" && args[0] != "up"))
        return fail("button needs 'down' or 'up'");
      c.down = args[0] == "down";
      script.commands.push_back(c);
      script.uses_mouse = true;
    } else {
      // Command words are matched with their case, unlike the named keys: "Wait 5" ends here.
      return fail("unknown command " + Shown(verb));
    }
  }
  return script;
}

}  // namespace milim::platform::script
