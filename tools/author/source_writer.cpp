/*
 * Turns an exercise back into the text of a source file: one function gives the heading, the other
 * a single screen. Both return strings for the caller to join, the heading first; a screen brings
 * its own blank line in front.
 */
#include "source_format.h"

namespace milim::author {

std::string SourceHeading(Kind kind, std::string_view origin, bool every_point) {
  const std::string kind_line = "kind: " + std::string(KindKeyword(kind)) + "\n";
  if (every_point)
    return EncodeUtf8(kExtractedWholeHeading) + std::string(origin) +
           ", with every point of its points block.\n" + kind_line;
  // The note speaks of "the line above", so the heading has to stay on its own line directly
  // before it.
  return EncodeUtf8(kExtractedHeading) + std::string(origin) +
         ".\n"
         "# Its points are those a game file keeps: no shin or sin dot, and no dagesh on a letter\n"
         "# without a vowel. While the line above stands, build asks for no more; delete it to\n"
         "# have every point checked.\n" +
         kind_line;
}

std::string SourceScreen(const Screen& screen, int number) {
  std::string out = "\nscreen " + std::to_string(number) + "\n";
  for (const Entry& e : screen.entries) out += Readable(e.base) + " = " + Readable(e.fit) + "\n";
  if (!screen.extras.empty()) out += "# extra words for the bank\n";
  for (const StoredText& x : screen.extras) out += Readable(x) + "\n";
  return out;
}

}  // namespace milim::author
