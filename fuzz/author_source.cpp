// milim-author's source reader on arbitrary text. A source that builds must give a file that
// the file checker finds no error in, and that extracts to a source building the same bytes.
#include <cstdint>
#include <string>

#include "author.h"
#include "fuzz_support.h"
#include "source_format.h"

using namespace milim::author;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source = milim::fuzz::AsText(data, size);
  Diagnostics diag;
  const std::optional<std::string> bytes = BuildExercise(source, "fuzz.Txt", diag);
  for (const Diagnostic& d : diag.all())
    if (d.message.empty() || d.line < 0) __builtin_trap();
  if (!bytes) return 0;

  Diagnostics parse_diag;
  const Kind kind = ParseSource(source, parse_diag).kind;
  Diagnostics check;
  CheckExerciseFile(*bytes, kind, check);
  if (check.HasErrors()) __builtin_trap();

  Diagnostics extract_diag;
  const std::string again_source = ExtractExercise(*bytes, kind, "fuzz.Txt", extract_diag);
  Diagnostics again_diag;
  const std::optional<std::string> again = BuildExercise(again_source, "fuzz.Txt", again_diag);
  if (!again || *again != *bytes) __builtin_trap();
  return 0;
}
