// milim-author's exercise-file reader (extract and check) on arbitrary bytes, read as each kind
// of exercise in turn.
#include <cstdint>
#include <string>

#include "author.h"
#include "fuzz_support.h"
#include "source_format.h"

using namespace milim::author;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = milim::fuzz::AsText(data, size);
  for (Kind kind :
       {Kind::kPairs, Kind::kOpposites, Kind::kSynonyms, Kind::kSentences, Kind::kOddWordOut}) {
    Diagnostics check;
    CheckExerciseFile(bytes, kind, check);
    Diagnostics extract;
    const std::string source = ExtractExercise(bytes, kind, "fuzz.Txt", extract);
    // What extract writes is a source: reading it back must not fail on its own structure.
    Diagnostics again;
    ParseSource(source, again);
  }
  return 0;
}
