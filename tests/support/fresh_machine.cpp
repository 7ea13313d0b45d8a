/*
 * Puts the program into a known state for a test: its variables, backend and screen, and on
 * request its next random number.
 */
#include "support/fresh_machine.h"

#include "graphics/graph256.h"
#include "platform/cp862.h"
#include "platform/platform.h"
#include "shell/screen_setup.h"

namespace milim::testing {

TestBackend& FreshMachine() {
  platform::ResetProgramState();
  TestBackend& backend = InstallTestBackend();
  INITGRAPHSCREEN();
  CLEARVIEWPORT();
  return backend;
}

STRINGWORD Heb(std::string_view utf8) {
  return STRINGWORD(Utf8ToCp862(utf8).value());
}

void SeedNextRandom(std::uint16_t n, std::uint16_t value) {
  // Tries seeds from 1 upward and ends only on a match, so `value` must be one that Random(n) can
  // give.
  for (std::int32_t seed = 1;; ++seed) {
    platform::RandSeed = seed;
    if (platform::Random(n) == value) {
      // Set again because the trial draw may have moved RandSeed on.
      platform::RandSeed = seed;
      return;
    }
  }
}

}  // namespace milim::testing
