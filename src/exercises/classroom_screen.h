// What the classroom mode draws on the exercise screens and the results: the level in the top
// corner; at the foot, framed targets for Esc and PgDn and "screen 3 of 10"; a bank word that has
// answered an item, dimmed; the results' title with the game and the level, and the entries left
// without an answer.
#pragma once

#include <cstdint>

#include "shell/framed_word.h"

namespace milim {

// The framed words at the foot of the exercise screens that a tap presses.
inline constexpr std::int16_t FOOT_Y = 187;
extern const FramedWord EXIT_BUTTON;         // "exit": Esc
extern const FramedWord NEXT_SCREEN_BUTTON;  // "the next screen": PgDn

// The foot line of the exercise screens: the keys' help line, or in the classroom mode the
// foot that DrawFooter draws.
void DrawHelpLine();
// The level in the top corner, and the foot of the screen.
void DrawWhereAmI();
// The targets of Esc and PgDn, and "screen 3 of 10" (the run's screen of its file's screens).
void DrawFooter();
// The word of bank slot k again, dimmed: it has answered an item (it can still be chosen).
void DrawUsedBankWord(int k);

// The results screen's title: the results of the game and its level.
void DrawResultsTitle(std::int16_t y);
// The results' line of the entries left without an answer, at row y.
void DrawUnansweredLine(std::int16_t y, int unanswered);

}  // namespace milim
