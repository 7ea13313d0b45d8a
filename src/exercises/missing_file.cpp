// The screen shown instead of an exercise whose data file cannot be opened.
#include "exercises/missing_file.h"

#include "exercises/genlib.h"
#include "exercises/genlib_texts.h"
#include "graphics/graph256.h"
#include "platform/platform.h"
#include "shell/classroom.h"

namespace milim {

void MissingFileScreen(const STRINGWORD& NAME) {
  CLEARVIEWPORT();
  GRECTANGLE();
  SETCOLOR(145);
  const ANYSTR line(genlib_texts::MISSING_FILE.view());
  // Both lines centred on the screen (texts are placed by their right end).
  OUTTEXTXY(static_cast<std::int16_t>(160 + 4 * line.length()), 88, line);
  SETCOLOR(142);
  OUTTEXTXY(static_cast<std::int16_t>(160 + 4 * NAME.length()), 104, NAME);
  // One key (in the classroom mode, or a tap) ends the screen; the second code of an extended
  // key is taken too, so that it does not move the menu cursor that comes next.
  if (ReadKeyOrTap() == 0) platform::ReadKey();
  CLEARVIEWPORT();
}

}  // namespace milim
