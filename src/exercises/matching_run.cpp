// One run of a matching exercise (word pairs, opposites, synonyms): the level choice, screen
// after screen from the data file, the key loop, and the results.
#include "exercises/matching_run.h"

#include "exercises/genlib.h"
#include "graphics/graph256.h"
#include "platform/platform.h"
#include "shell/intermission.h"
#include "shell/menus.h"

namespace milim {

namespace {

std::string_view FilePrefix(std::uint8_t choice) {
  switch (choice) {
    case '1':
      return "TowW";
    case '2':
      return "NegaW";
    default:
      return "SameW";
  }
}

}  // namespace

std::uint8_t ReadCommandKey() {
  for (;;) {
    switch (const std::uint8_t key = platform::ReadKey()) {
      case ENTER:
      case ESC:
      case KEY_UP:
      case KEY_LEFT:
      case KEY_RIGHT:
      case KEY_DOWN:
      case KEY_PGDN:
        return key;
      default:
        break;
    }
  }
}

namespace {

// Plays one screen until every item is done, PgDn or Esc.
void PlayScreen() {
  auto& T = TVARTYP;
  bool more = true;
  ENDTEST(more);
  bool goes_on = true;
  while (more && goes_on) {
    switch (ReadCommandKey()) {
      case KEY_UP:
        MOVETESTCURSOR(-1);
        break;
      case KEY_DOWN:
        MOVETESTCURSOR(+1);
        break;
      case KEY_LEFT:
        MOVEBANKCURSOR(+1);
        break;
      case KEY_RIGHT:
        MOVEBANKCURSOR(-1);
        break;
      case KEY_PGDN:
        goes_on = false;
        T.QUITTEST = false;
        break;
      case ESC:
        goes_on = false;
        T.QUITTEST = true;
        break;
      case ENTER:
        if (CHECKANSWER()) {
          // Drawn in the colour the check left: 149 after a right answer.
          const TWOWORD& item = T.TESTDATA[T.TESTDATAPTR];
          const auto y = static_cast<std::int16_t>(WY * T.TESTDATAPTR + 12);
          OUTTEXTXY(120, y, item.FITWORD);
          GRAMMER(item.GFIT, 120, y);
        }
        break;
      default:
        break;
    }
    ENDTEST(more);
  }
}

}  // namespace

void DOTEST() {
  auto& T = TVARTYP;
  T.TESTDATAPTR = 1;
  for (auto& item : T.TESTDATA) item.DONE = false;
  GETTESTLEVEL();
  if (!OpenTestFile(FilePrefix(T.USERCHOICE))) {
    // No screens and nothing counted; the menu comes back.
    T.QUITTEST = false;
    return;
  }
  while (!T.FILEPTR.Eof() && !T.QUITTEST) {
    T.TESTDATAPTR = 1;
    CLEARVIEWPORT();
    GRECTANGLE();
    LOADTESTDATA();
    DISPLAYTESTSCRN();
    MOVETESTCURSOR(0);
    MOVEBANKCURSOR(0);
    PlayScreen();
    // The intermission follows every screen, however it ended.
    CLEARVIEWPORT();
    T.IPTM = 2;
    DISPLAYFIRSTSCREEN();
  }
  TESTRESULT();
  T.FILEPTR.Close();
  T.QUITTEST = false;
}

}  // namespace milim
