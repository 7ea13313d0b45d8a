// The main program: brings up graphics and sound, shows the title and the instructions while the
// melody plays, and runs the menu loop until the pupil leaves.
#include "program/maintest.h"

#include "exercises/exercise_run.h"
#include "exercises/genlib.h"
#include "graphics/graph256.h"
#include "kinds/exercise_kinds.h"
#include "pictures/gr_plus.h"
#include "platform/cp862.h"
#include "shell/classroom.h"
#include "shell/menus.h"
#include "shell/mouse_unit.h"
#include "sound/soundb.h"
#include "sound/ukol.h"

namespace milim {

MaintestState MAINTEST;

namespace {

[[maybe_unused]] const bool RESET_REGISTERED = platform::RegisterStateReset([] { MAINTEST = {}; });

constexpr auto INSTR_HEADING = " רבסה "_cp862;
// Eleven lines of 30 characters, drawn top to bottom; line 10 holds a '"' inside a Hebrew
// abbreviation.
constexpr auto INSTR_0 = "קלחב   תורדגה   הגיצמ   הנכותה"_cp862;
constexpr auto INSTR_1 = "תונורתפ  קנבו  ,ךסמה לש ןוילעה"_cp862;
constexpr auto INSTR_2 = "         .ךסמה לש  ןותחתה קלחב"_cp862;
constexpr auto INSTR_3 = "םיעיבצמ הטמו הלעמ ןוויכל םיצחה"_cp862;
constexpr auto INSTR_4 = "הנימי   םיציחהו    ,הרדגהה  לע"_cp862;
constexpr auto INSTR_5 = "תובושתה   לע   םיעיבצמ  הלאמשו"_cp862;
constexpr auto INSTR_6 = "לע העבצה ירחא    .תובושתה קנבמ"_cp862;
constexpr auto INSTR_7 = "שקמ   לע  שקה  הנוכנה   הבושתה"_cp862;
constexpr auto INSTR_8 = "                      .ENTER-ה"_cp862;
constexpr auto INSTR_9 = "      Esc שקה םיליגרתהמ האיציל"_cp862;
constexpr auto INSTR_10 = "PgDn  י\"ע אבה לוגרתה ךסמל רבעמ"_cp862;

constexpr std::string_view INSTRUCTIONS[] = {INSTR_0, INSTR_1, INSTR_2, INSTR_3, INSTR_4, INSTR_5,
                                             INSTR_6, INSTR_7, INSTR_8, INSTR_9, INSTR_10};
static_assert(std::size(INSTRUCTIONS) == 11);
static_assert([] {
  for (std::string_view s : INSTRUCTIONS)
    if (s.size() != 30) return false;
  return true;
}());

struct Sprite {
  std::string_view file;
  PICTUREPTR TvartypState::*ref;
};
constexpr Sprite SPRITES[] = {
    {"smalldon.vie", &TvartypState::DONI},     {"smile.vie", &TvartypState::SMILE},
    {"strekoza.vie", &TvartypState::STREKOZA}, {"vertolet.vie", &TvartypState::VERTOLET},
    {"samolet.vie", &TvartypState::SAMOLET},   {"bear.vie", &TvartypState::BEAR},
    {"bird.vie", &TvartypState::BIRD},         {"train.vie", &TvartypState::TRAIN},
};

}  // namespace

void ModulesStartup() {
  // The picture loader's rule that a failed allocation yields null is how the program heap
  // works; the sound kit's defaults and the card search belong to the sound module.
  SoundbStartup();
}

void MachineStartup() {
  HOOK_CTRLBREAK();
  INITGRAPHSCREEN();
  platform::Randomize();
  CLEARSCREEN();
  INIT_MELODY(MANGINA1);
  INIT_MOUSE();
}

void ShowTitle() {
  MAINTEST.GATE = LOAD_PICTURE_FILE("Tavit.scr");
  if (MAINTEST.GATE != nullptr) MAINTEST.GATE->ACTINFO(0, 0);
  MOUSE.MOUSE_EVENT = false;
  WAITFOREVENT();
  if (MAINTEST.GATE != nullptr) {
    MAINTEST.GATE->DONE();  // gives back the 64000-byte picture before the sprites load
    MAINTEST.GATE = nullptr;
  }
}

void LoadSprites() {
  for (const Sprite& s : SPRITES) TVARTYP.*s.ref = LOAD_PICTURE_FILE(s.file);
}

void SetStartValues() {
  TVARTYP.GOON = true;
  KOLVAR.KOLSW1 = 0;
  TVARTYP.SWIZ = 1;
  TVARTYP.IPTM = 1;
  // The classroom mode always has the voice clips and the prizes' tones.
  KOLVAR.SWRM = MAINTEST.VOICE || ClassroomMode() ? '1' : '3';
  TVARTYP.SWZLL = '0';
}

void ShowInstructions() {
  CLEARVIEWPORT();
  GRECTANGLE();
  SETTEXTJUSTIFY(RIGHTTEXT, TOPTEXT);
  SETCOLOR(10);
  OUTTEXTXY(270, 10, ANYSTR(INSTR_HEADING.view()));
  SETCOLOR(14);
  for (int i = 0; i < 11; ++i)
    OUTTEXTXY(280, static_cast<std::int16_t>(30 + 15 * i),
              ANYSTR(INSTRUCTIONS[static_cast<std::size_t>(i)]));
  MOUSE.MOUSE_EVENT = false;
  WAITFOREVENT();
}

void RunMenuChoice() {
  auto& t = TVARTYP;
  t.QUITTEST = false;
  DISPLAYTESTMENU();
  CLEARVIEWPORT();
  if (t.USERCHOICE == kinds::kExitDigit) {
    t.GOON = false;
  } else if (const kinds::ExerciseKind* kind = kinds::FindByDigit(t.USERCHOICE)) {
    RunExercise(*kind);
  }
  // A digit beyond the exit line selects nothing; the menu comes back.
}

void MenuLoop() {
  while (TVARTYP.GOON) RunMenuChoice();
}

void MainProgram() {
  ModulesStartup();
  MachineStartup();
  ShowTitle();
  LoadSprites();
  SetStartValues();
  ShowInstructions();
  NO_MUSIC();
  platform::Randomize();
  MenuLoop();
  FINISH();
}

}  // namespace milim
