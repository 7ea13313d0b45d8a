// The classroom mode's additions to the exercise screens and the results, in the game's font and
// colours. The texts are in display order, as every text of the screens.
#include "exercises/classroom_screen.h"

#include "exercises/classroom_run.h"
#include "exercises/genlib.h"
#include "exercises/genlib_texts.h"
#include "graphics/graph256.h"
#include "platform/cp862.h"
#include "shell/classroom.h"

namespace milim {

namespace {

constexpr auto T_EXIT = "האיצי"_cp862;              // exit
constexpr auto T_NEXT_SCREEN = "אבה ךסמה"_cp862;    // the next screen
constexpr auto T_SCREEN = " ךסמ"_cp862;             // "screen", before its number
constexpr auto T_OF = " ךותמ "_cp862;               // "of", between the two numbers
constexpr auto T_EASY = "הלק המר"_cp862;            // level: easy
constexpr auto T_MEDIUM = "תינוניב המר"_cp862;      // level: medium
constexpr auto T_HARD = "השק המר"_cp862;            // level: hard
constexpr auto T_RESULTS = " :תואצות"_cp862;         // "results: ", before the game's name
constexpr auto T_UNANSWERED = " - הבושת ילב וראשנ"_cp862;  // left without an answer -

constexpr std::int16_t CORNER_RIGHT = 313;  // inside the border, as the foot's last column
constexpr std::int16_t LEVEL_Y = 10;        // the title's row
constexpr std::uint8_t INFO_COLOUR = 145;   // the titles' and the messages' colour
constexpr std::uint8_t BUTTON_COLOUR = 14, FRAME_COLOUR = 142;
constexpr std::uint8_t USED_WORD_COLOUR = 113;  // the bank's yellow, at half its light
constexpr std::int16_t UNANSWERED_NUMBER_X = 128;

// The colour set before a drawing of ours, set again after it: what the program draws next in
// "the colour the last action left" stays as it was.
class KeepColour {
 public:
  KeepColour() : colour_(GRAPH256.WORK_COLOR) {}
  ~KeepColour() { SETCOLOR(colour_); }
  KeepColour(const KeepColour&) = delete;
  KeepColour& operator=(const KeepColour&) = delete;

 private:
  std::uint8_t colour_;
};

std::string_view LevelText() {
  // The file names count the levels from hard ('1') to easy ('3').
  switch (TVARTYP.TESTLEVEL) {
    case '3':
      return T_EASY;
    case '2':
      return T_MEDIUM;
    default:
      return T_HARD;
  }
}

}  // namespace

constinit const FramedWord EXIT_BUTTON = {52, FOOT_Y, T_EXIT};
constinit const FramedWord NEXT_SCREEN_BUTTON = {136, FOOT_Y, T_NEXT_SCREEN};

void DrawHelpLine() {
  if (ClassroomMode()) {
    DrawFooter();
    return;
  }
  OUTTEXTXY(genlib_texts::HELPLINE_X, genlib_texts::HELPLINE_Y,
            ANYSTR(genlib_texts::HELPLINE.view()));
}

void DrawWhereAmI() {
  {
    const KeepColour keep;
    SETCOLOR(INFO_COLOUR);
    OUTTEXTXY(CORNER_RIGHT, LEVEL_Y, ANYSTR(LevelText()));
  }
  DrawFooter();
}

void DrawFooter() {
  const KeepColour keep;
  DrawFramedWord(EXIT_BUTTON, BUTTON_COLOUR, FRAME_COLOUR);
  DrawFramedWord(NEXT_SCREEN_BUTTON, BUTTON_COLOUR, FRAME_COLOUR);
  const ClassroomRunState& run = ClassroomRun();
  // "screen 3 of 10" in display order: the numbers read left to right within it.
  ANYSTR where = NUMTEXT(static_cast<std::int16_t>(run.screens));
  where += T_OF;
  where += NUMTEXT(static_cast<std::int16_t>(run.screen)).view();
  where += T_SCREEN;
  SETCOLOR(INFO_COLOUR);
  OUTTEXTXY(CORNER_RIGHT, FOOT_Y, where);
}

void DrawUsedBankWord(int k) {
  const KeepColour keep;
  const BANKREC& slot = TVARTYP.BANKDATA[k];
  SETCOLOR(USED_WORD_COLOUR);
  OUTTEXTXY(BankX(k), BankY(k), slot.WRD);
  // Again the marks that stand inside the letters' cells, which the letters drew over.
  GRAMMER(slot.GWRD, BankX(k), BankY(k), {slot.WRD.view(), slot.wrd_points.view()});
}

void DrawResultsTitle(std::int16_t y) {
  const kinds::ExerciseKind* kind = ClassroomRun().kind;
  // "results: <game>, <level>", read from the right; the game's name with one space between its
  // words (its screens' title spreads them), so that the longest name at the longest level
  // stays inside the border.
  ANYSTR title(LevelText());
  title += " ,";
  if (kind != nullptr)
    for (const char c : kind->title)
      if (c != ' ' || title.view().back() != ' ') title += c;
  title += T_RESULTS;
  CentredText(y, title);
}

void DrawUnansweredLine(std::int16_t y, int unanswered) {
  OUTTEXTXY(280, y, ANYSTR(T_UNANSWERED.view()));
  OUTTEXTXY(UNANSWERED_NUMBER_X, y, NUMTEXT(static_cast<std::int16_t>(unanswered)));
}

}  // namespace milim
