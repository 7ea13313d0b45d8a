// `milim-author` in a browser: the editor page's checks, builds and extracts, by the tool's own
// code. Each call answers in JSON (valid until the next call); a build's file is kept beside it.
//   check/build: {"size": bytes of the file or -1, "diagnostics": [...]}
//   extract:     {"source": "...", "diagnostics": [...]}
// A diagnostic is {"line", "severity" ("error" or "warning"), "id", "args", "message" (the
// tool's English), "hebrew"}; the line is the source's (or the game file's), 0 for the file.
#include <emscripten.h>

#include <string>
#include <string_view>

#include "author.h"
#include "giveaway_rules.h"
#include "hebrew_text.h"
#include "message_catalog.h"
#include "platform/json_string.h"
#include "source_format.h"

namespace milim::author {

namespace {

// As many problems as the command line tells of one file.
constexpr std::size_t kMostProblems = 100;

std::string g_answer;
std::string g_file;
// The lines that may keep their give-away: the list installed with the game's data, which the
// desktop's check finds there too.
AllowedGiveaways g_giveaways;

std::string Quoted(std::string_view s) {
  std::string out;
  AppendJsonString(out, s);
  return out;
}

std::string DiagnosticsJson(const Diagnostics& diag) {
  std::string out = "[";
  for (const Diagnostic& d : diag.Report()) {
    if (out.size() > 1) out += ",";
    const std::optional<MessageText> m = ClassifyMessage(d.message);
    std::string args = "[";
    if (m) {
      for (const std::string& a : m->args) args += (args.size() > 1 ? "," : "") + Quoted(a);
    }
    args += "]";
    out += "{\"line\":" + std::to_string(d.line) +
           ",\"severity\":" + (d.severity == Severity::kError ? "\"error\"" : "\"warning\"") +
           ",\"id\":" + Quoted(m ? m->id : "") + ",\"args\":" + args +
           ",\"message\":" + Quoted(d.message) + ",\"hebrew\":" + Quoted(HebrewMessage(d.message)) +
           "}";
  }
  return out + "]";
}

Diagnostics Told(const char* name, bool strict) {
  Diagnostics diag(name);
  diag.set_strict(strict);
  diag.set_limit(kMostProblems);
  return diag;
}

}  // namespace

}  // namespace milim::author

using namespace milim::author;

extern "C" {

// Builds the source (UTF-8) into the game file `name` (TowW3.Txt: the name tells the kind the
// game reads it as), the content rules errors when `strict`, as `milim-author build` and `check`
// do; hspell is not asked (the desktop's check).
EMSCRIPTEN_KEEPALIVE const char* milim_author_build(const char* source, const char* name,
                                                    int strict) {
  Diagnostics diag = Told(name, strict != 0);
  const std::optional<std::string> bytes = BuildExercise(source, name, diag, nullptr, &g_giveaways);
  g_file = bytes.value_or("");
  g_answer = "{\"size\":" + std::to_string(bytes ? static_cast<long>(bytes->size()) : -1L) +
             ",\"diagnostics\":" + DiagnosticsJson(diag) + "}";
  return g_answer.c_str();
}

// The list of allowed give-aways (allowed-giveaways.txt) for the builds from now on; the
// answer is its problems, as for a build.
EMSCRIPTEN_KEEPALIVE const char* milim_author_allow_giveaways(const char* list) {
  Diagnostics diag{std::string(kAllowedGiveawaysFile)};
  g_giveaways = ReadAllowedGiveaways(list, diag);
  g_answer = "{\"size\":0,\"diagnostics\":" + DiagnosticsJson(diag) + "}";
  return g_answer.c_str();
}

// The file of the last build that succeeded.
EMSCRIPTEN_KEEPALIVE const char* milim_author_file() {
  return g_file.data();
}

// Whether the bytes are a source (the first line that is not blank or a comment is "kind:").
EMSCRIPTEN_KEEPALIVE int milim_author_is_source(const char* bytes, int size) {
  return LooksLikeSource(std::string_view(bytes, static_cast<std::size_t>(size))) ? 1 : 0;
}

// The game file `bytes` of the kind `keyword` back as a source, as `milim-author extract` reads
// it; `name` is the file's name, for the source's first line.
EMSCRIPTEN_KEEPALIVE const char* milim_author_extract(const char* bytes, int size,
                                                      const char* keyword, const char* name) {
  Diagnostics diag = Told(name, false);
  const std::optional<Kind> kind = KindFromKeyword(keyword);
  std::string source;
  if (kind) {
    source =
        ExtractExercise(std::string_view(bytes, static_cast<std::size_t>(size)), *kind, name, diag);
  } else {
    diag.Error(0, "unknown kind " + QuotedText(DecodeUtf8(keyword).value_or(U"")) + "; use " +
                      KindKeywordList());
  }
  g_answer = "{\"source\":" + Quoted(source) + ",\"diagnostics\":" + DiagnosticsJson(diag) + "}";
  return g_answer.c_str();
}

}  // extern "C"
