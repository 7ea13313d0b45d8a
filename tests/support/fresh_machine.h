// The start of every in-process test above the platform: the program's state back to its start
// values, the test backend, and the screen as the program's start-up leaves it.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/tvartyp.h"
#include "support/test_backend.h"

namespace milim::testing {

// ResetProgramState, a fresh test backend, then the start-up's graphics set-up: mode 13h, the
// program's palette, the Hebrew font placed by its right end and top row, the screen cleared to
// the background colour 1.
TestBackend& FreshMachine();

// UTF-8 Hebrew to code page 862, character for character, for readable fixtures.
STRINGWORD Heb(std::string_view utf8);

// Seeds the random generator so that its next Random(n) gives `value`.
void SeedNextRandom(std::uint16_t n, std::uint16_t value);

}  // namespace milim::testing
