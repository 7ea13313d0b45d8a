// The graphics set-up at start and the three-line border of the menus and exercise screens.
#include "shell/screen_setup.h"

#include "graphics/graph256.h"
#include "pictures/gr_plus.h"

namespace milim {

void INITGRAPHSCREEN() {
  INITGRAPH();
  INITPALETTE();
  // From here on every text is placed by its right end and its top row.
  SETTEXTSTYLE(HEBREW_FONT, HORIZ_DIR, 1);
  SETTEXTJUSTIFY(RIGHTTEXT, TOPTEXT);
  SETBKCOLOR(1);
}

void GRECTANGLE() {
  SETCOLOR(147);
  RECTANGLE(0, 0, 319, 199);
  RECTANGLE(1, 1, 318, 198);
  RECTANGLE(2, 2, 317, 197);
  SETCOLOR(142);
}

void CentredText(std::int16_t y, const ANYSTR& text) {
  OUTTEXTXY(static_cast<std::int16_t>(160 + 4 * text.length()), y, text);
}

}  // namespace milim
