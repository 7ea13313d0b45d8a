// The screen shown when no folder holds the game's files.
#pragma once

namespace milim::app {

// Sets up the graphics screen, says in Hebrew that the game's files were not found and waits
// for one key (both codes of an extended key); then back to the text mode.
void NoDataScreen();

}  // namespace milim::app
