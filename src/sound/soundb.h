// SOUNDB: the sound start-up and shutdown, the timer tick, and the melody player.
#pragma once

#include <cstdint>

#include "graphics/graph256.h"

namespace milim {

// The built-in melody.
extern const std::uint8_t MANGINA1[359];

// The module's start-up: finds the card, prepares the FM engine, registers SOUND_EXIT and
// hooks the timer tick. Runs once, before the main program.
void SOUNDB_STARTUP();
void INIT_MELODY(FARR_PTR P);
void NO_MUSIC();

}  // namespace milim
