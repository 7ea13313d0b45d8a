// The question before the game ends: a line of the games menu between its exit line and its
// credit, with a framed answer for each of yes and no.
#include "shell/leave_question.h"

#include <cstdint>

#include "graphics/graph256.h"
#include "platform/cp862.h"
#include "shell/classroom.h"
#include "shell/framed_word.h"
#include "shell/tvartyp.h"

namespace milim {

namespace {

// "Leave the game?", "yes - Enter", "no - Esc" (in display order).
constexpr auto T_LEAVE = "?קחשמהמ תאצל"_cp862;
constexpr auto T_YES = "Enter-ןכ"_cp862;
constexpr auto T_NO = "Esc-אל"_cp862;

constexpr std::int16_t LINE_Y = 150;
constexpr std::int16_t QUESTION_RIGHT = 280;
constexpr std::uint8_t QUESTION_COLOUR = 14, ANSWER_COLOUR = 13, FRAME_COLOUR = 14;
constexpr FramedWord YES = {172, LINE_Y, T_YES};
constexpr FramedWord NO = {92, LINE_Y, T_NO};

}  // namespace

bool AskToLeave() {
  SETCOLOR(QUESTION_COLOUR);
  OUTTEXTXY(QUESTION_RIGHT, LINE_Y, ANYSTR(T_LEAVE.view()));
  DrawFramedWord(YES, ANSWER_COLOUR, FRAME_COLOUR);
  DrawFramedWord(NO, ANSWER_COLOUR, FRAME_COLOUR);
  for (;;) {
    const int key = ReadKeyOrTap();
    if (key == ENTER) return true;
    if (key == ESC) return false;
    if (key != TAP) continue;
    const COORDINATES p = PointerPosition();
    if (Presses(YES, p)) return true;
    if (Presses(NO, p)) return false;
  }
}

}  // namespace milim
