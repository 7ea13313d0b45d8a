// The screens shown instead of an exercise whose data file cannot be played: a missing file, and
// an exercise source in the file's place.
#include "exercises/missing_file.h"

#include <cstdio>
#include <initializer_list>

#include "exercises/genlib.h"
#include "exercises/genlib_texts.h"
#include "graphics/graph256.h"
#include "platform/platform.h"
#include "shell/classroom.h"

namespace milim {

namespace {

struct ScreenLine {
  std::uint8_t colour;
  std::string_view text;
};

// The border and the lines centred on the screen, one every 16 rows from row 88; returns after
// one key (in the classroom mode, or a tap). The second code of an extended key is taken too, so
// that it does not move the menu cursor that comes next.
void FileScreen(std::initializer_list<ScreenLine> lines) {
  CLEARVIEWPORT();
  GRECTANGLE();
  std::int16_t y = 88;
  for (const ScreenLine& l : lines) {
    SETCOLOR(l.colour);
    CentredText(y, ANYSTR(l.text));
    y = static_cast<std::int16_t>(y + 16);
  }
  if (ReadKeyOrTap() == 0) platform::ReadKey();
  CLEARVIEWPORT();
}

}  // namespace

void MissingFileScreen(const STRINGWORD& NAME) {
  FileScreen({{145, genlib_texts::MISSING_FILE.view()}, {142, NAME.view()}});
}

void SourceFileScreen(const std::filesystem::path& source, const STRINGWORD& NAME) {
  std::fprintf(stderr,
               "milim: %s is an exercise source (UTF-8 text for milim-author), not a file the "
               "game reads: build %s from it with %s\n",
               source.c_str(), std::string(NAME.view()).c_str(),
               std::string(genlib_texts::BUILD_COMMAND).c_str());
  const STRINGWORD shown(source.filename().string());
  FileScreen({{145, genlib_texts::SOURCE_FILE.view()},
              {142, shown.view()},
              {145, genlib_texts::BUILD_WITH.view()},
              {142, genlib_texts::BUILD_COMMAND}});
}

}  // namespace milim
