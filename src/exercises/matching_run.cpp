// One run of a matching exercise (word pairs, opposites, synonyms): the level choice, screen
// after screen from the data file, the key loop, and the results.
#include "exercises/genlib.h"
#include "graphics/graph256.h"
#include "platform/platform.h"
#include "shell/intermission.h"
#include "shell/menus.h"

namespace milim {

namespace {

// Keys of the matching screens. An arrow or PgDn arrives as 0 and its scan code; the 0 is
// dropped like any other key, so the capital letters with the same codes act the same.
constexpr std::uint8_t KEY_UP = 'H';     // 72
constexpr std::uint8_t KEY_LEFT = 'K';   // 75
constexpr std::uint8_t KEY_RIGHT = 'M';  // 77
constexpr std::uint8_t KEY_DOWN = 'P';   // 80
constexpr std::uint8_t KEY_PGDN = 'Q';   // 81

bool ACCEPTED(std::uint8_t c) {
  switch (c) {
    case ENTER:
    case ESC:
    case KEY_UP:
    case KEY_LEFT:
    case KEY_RIGHT:
    case KEY_DOWN:
    case KEY_PGDN:
      return true;
    default:
      return false;
  }
}

std::string_view FILEPREFIX(std::uint8_t choice) {
  switch (choice) {
    case '1':
      return "TowW";
    case '2':
      return "NegaW";
    default:
      return "SameW";
  }
}

// Plays one screen until every item is done, PgDn or Esc.
void PLAYSCREEN() {
  auto& T = TVARTYP;
  bool more = true;
  ENDTEST(more);
  bool goes_on = true;
  while (more && goes_on) {
    std::uint8_t key;
    do key = platform::ReadKey();
    while (!ACCEPTED(key));
    switch (key) {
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
  if (!OPENTESTFILE(FILEPREFIX(T.USERCHOICE))) {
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
    PLAYSCREEN();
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
