#include "source_format.h"

namespace milim::author {

std::string WriteSource(const Exercise& exercise, std::string_view origin) {
  std::string out = "# Made by milim-author extract from " + std::string(origin) + ".\n";
  out += "kind: " + std::string(KindKeyword(exercise.kind)) + "\n";
  int number = 0;
  for (const Screen& screen : exercise.screens) {
    out += "\nscreen " + std::to_string(++number) + "\n";
    for (const Entry& e : screen.entries) out += Readable(e.base) + " = " + Readable(e.fit) + "\n";
    if (!screen.extras.empty()) out += "# extra words for the bank\n";
    for (const StoredText& x : screen.extras) out += Readable(x) + "\n";
  }
  return out;
}

}  // namespace milim::author
