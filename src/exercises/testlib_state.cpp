// TESTLIB's state and the pieces its two exercise runs share.
#include <string>

#include "exercises/testlib.h"
#include "exercises/testlib_detail.h"
#include "platform/platform.h"
#include "shell/tvartyp.h"

namespace milim {

TestlibState TESTLIB;

namespace testlib_detail {

std::uint8_t READCOMMANDKEY() {
  for (;;) {
    const std::uint8_t key = platform::ReadKey();
    switch (key) {
      case ENTER:
      case ESC:
      case 'H':
      case 'K':
      case 'M':
      case 'P':
      case 'Q':
        return key;
      default:
        break;  // the zero of an extended key and every other key are dropped
    }
  }
}

void OPENEXERCISEFILE(std::string_view PREFIX) {
  std::string name(PREFIX);
  name += static_cast<char>(TVARTYP.TESTLEVEL);
  name += ".Txt";
  TVARTYP.FILEPTR.Assign(name);
  TVARTYP.FILEPTR.Reset();
}

}  // namespace testlib_detail

}  // namespace milim
