// milim-author's exercise-file reader (extract and check) on arbitrary bytes.
//   input: a byte choosing the kind of exercise the file is read as (its line in the kinds'
//   table, counted round), then the file's bytes.
#include <cstdint>
#include <string>

#include "author.h"
#include "fuzz_support.h"
#include "source_format.h"

using namespace milim::author;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const Kind kind = milim::kinds::kKinds[data[0] % milim::kinds::kCount].kind;
  const std::string_view bytes = milim::fuzz::AsText(data + 1, size - 1);
  Diagnostics check;
  CheckExerciseFile(bytes, kind, check);
  for (const Diagnostic& d : check.all())
    if (d.message.empty() || d.line < 0) __builtin_trap();
  // Extract reads the file, checks it, writes a source and reads that back.
  Diagnostics extract;
  const std::string source = ExtractExercise(bytes, kind, "fuzz.Txt", extract);
  if (source.empty()) __builtin_trap();  // a source always has at least its kind line
  return 0;
}
