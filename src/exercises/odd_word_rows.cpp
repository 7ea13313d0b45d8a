// The rows and cursor of the odd-word-out screens, which the row-screen loader fills.
#include "exercises/testlib.h"

namespace milim {

TestlibState TESTLIB;

}  // namespace milim
