#include "app/no_data_screen.h"

#include "exercises/genlib.h"
#include "graphics/graph256.h"
#include "platform/cp862.h"
#include "platform/platform.h"
#include "shell/screen_setup.h"

namespace milim::app {

namespace {

// "The game's files were not found" and "press any key to exit", in display order.
constexpr auto NO_DATA = "ואצמנ אל קחשמה יצבוק"_cp862;
constexpr auto PRESS_TO_EXIT = "האיציל והשלכ שקמ לע וצחל"_cp862;

}  // namespace

void NoDataScreen() {
  INITGRAPHSCREEN();
  CLEARVIEWPORT();
  GRECTANGLE();
  SETCOLOR(145);
  CentredText(88, ANYSTR(NO_DATA.view()));
  SETCOLOR(142);
  CentredText(104, ANYSTR(PRESS_TO_EXIT.view()));
  if (platform::ReadKey() == 0) platform::ReadKey();
  CLEARSCREEN();
  RESTORECRTMODE();
}

}  // namespace milim::app
