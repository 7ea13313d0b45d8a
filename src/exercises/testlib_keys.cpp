// The key reading of the odd-word-out and sentence-completion screens.
#include "exercises/testlib_detail.h"
#include "platform/platform.h"
#include "shell/tvartyp.h"

namespace milim::testlib_detail {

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

}  // namespace milim::testlib_detail
