#include "app/no_data_screen.h"

#include "exercises/genlib.h"
#include "graphics/graph256.h"
#include "platform/cp862.h"
#include "platform/platform.h"

namespace milim::app {

namespace {

// "The game's files were not found" and "press any key to exit", in display order.
constexpr auto NO_DATA = "ואצמנ אל קחשמה יצבוק"_cp862;
constexpr auto PRESS_TO_EXIT = "האיציל והשלכ שקמ לע וצחל"_cp862;

// Draws `text` centred on the screen (texts are placed by their right end).
void CentredLine(std::int16_t y, const ANYSTR& text) {
  OUTTEXTXY(static_cast<std::int16_t>(160 + 4 * text.length()), y, text);
}

}  // namespace

void NoDataScreen() {
  INITGRAPHSCREEN();
  CLEARVIEWPORT();
  GRECTANGLE();
  SETCOLOR(145);
  CentredLine(88, ANYSTR(NO_DATA.view()));
  SETCOLOR(142);
  CentredLine(104, ANYSTR(PRESS_TO_EXIT.view()));
  if (platform::ReadKey() == 0) platform::ReadKey();
  CLEARSCREEN();
  RESTORECRTMODE();
}

}  // namespace milim::app
