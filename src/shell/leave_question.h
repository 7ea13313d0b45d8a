// The classroom mode's question before the game ends: the games menu's exit line and Esc ask
// once, on a line of the menu, whether to leave.
#pragma once

namespace milim {

// Asks "leave the game?" under the menu's lines and waits for the answer: Enter or a tap on
// "yes" leaves (true), Esc or a tap on "no" stays (false); other keys and taps are passed over.
bool AskToLeave();

}  // namespace milim
