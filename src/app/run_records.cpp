/*
 * Builds the JSON line kept for a pupil's run, and supplies the id and timestamp that callers
 * obtain first and pass in. A small writer appends to one shared string, so fields come out in
 * call order and nested objects land in place. The name check stands apart: it reports the first
 * problem it meets, and building a line does not call it.
 */
#include "app/run_records.h"

#include <ctime>
#include <random>

#include "platform/json_string.h"
#include "platform/platform.h"
#include "platform/utf8.h"

namespace milim::app {

namespace {

// Writes one object straight into the caller's string, which must outlive it. Each bare Key needs
// one value appended after it, and End must be called by hand, since no destructor closes the
// brace.
struct JsonObject {
  std::string& out;
  bool first = true;
  void Key(std::string_view key) {
    out += first ? '{' : ',';
    first = false;
    AppendJsonString(out, key);
    out += ':';
  }
  void Text(std::string_view key, std::string_view value) {
    Key(key);
    AppendJsonString(out, value);
  }
  void Number(std::string_view key, long value) {
    Key(key);
    out += std::to_string(value);
  }
  void Flag(std::string_view key, bool value) {
    Key(key);
    out += value ? "true" : "false";
  }
  // With no key written, the opening brace was never emitted, so both come out here.
  void End() { out += first ? "{}" : "}"; }
};

}  // namespace

std::optional<std::string> PupilNameProblem(std::string_view name) {
  std::size_t chars = 0;
  bool blank = true;
  for (std::size_t i = 0; i < name.size();) {
    const Utf8Step step = NextUtf8(name, i);
    // Returning here also keeps the loop moving: a zero length would leave i where it is.
    if (step.length == 0) return "the name is not UTF-8 text";
    if (step.cp < 0x20 || (step.cp >= 0x7F && step.cp < 0xA0))
      return "the name holds a control character";
    if (step.cp != ' ') blank = false;
    ++chars;
    i += step.length;
  }
  if (blank) return "the name is empty";
  // Code points are counted, not bytes: 40 Hebrew letters take 80 bytes and still pass.
  if (chars > MAX_PUPIL_CHARS)
    return "the name is longer than " + std::to_string(MAX_PUPIL_CHARS) + " characters";
  return std::nullopt;
}

std::string NewRecordId() {
  std::random_device source;
  std::string id;
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t word = source();
    // Highest four bits first, eight digits a word: 0x1A2B3C4D adds "1a2b3c4d".
    for (int shift = 28; shift >= 0; shift -= 4) id += kHex[(word >> shift) & 0xF];
  }
  return id;
}

std::string LocalTimeIso8601() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string out = text;
  // strftime's offset is +0200; ISO 8601's extended form is +02:00.
  if (out.size() >= 5) out.insert(out.size() - 2, ":");
  return out;
}

std::string RecordLine(const RunRecord& r, std::string_view id, std::string_view time) {
  std::string out;
  JsonObject o{out};
  o.Text("id", id);
  o.Text("time", time);
  o.Text("pupil", r.pupil);
  o.Text("exercise", r.exercise);
  o.Text("level", r.level);
  o.Text("kind", r.kind);
  o.Number("level_number", r.level_number);
  o.Text("file", r.file);
  o.Text("file_hash", r.file_hash);
  o.Number("answers", r.answers);
  o.Number("right_answers", r.right_answers);
  o.Key("score");
  // An absent score becomes null, which keeps it distinct from a score of 0.
  out += r.score ? std::to_string(*r.score) : "null";
  o.Number("seconds", r.seconds);
  o.Flag("left_early", r.left_early);
  o.Number("screens", r.screens);
  o.Number("screens_paged", r.screens_paged);
  o.Key("items");
  out += '[';
  for (std::size_t i = 0; i < r.items.size(); ++i) {
    const ItemRecord& item = r.items[i];
    if (i > 0) out += ',';
    // A second writer on the same string, with its own first flag, while o stays open around it.
    JsonObject e{out};
    e.Number("screen", item.screen);
    e.Text("shown", item.shown);
    e.Text("answer", item.answer);
    e.Number("wrong_tries", item.wrong_tries);
    e.Flag("answer_shown", item.answer_shown);
    e.Flag("solved", item.solved);
    e.End();
  }
  out += ']';
  o.End();
  return out;
}

}  // namespace milim::app
