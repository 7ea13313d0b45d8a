// The two menus and the selection routine they share: an arrow cursor "->" moved with the
// arrow keys or the mouse's vertical motion (in the classroom mode, to the line under the
// pointer); a line is chosen with Enter, the left button (a tap) or its digit.
#include "shell/menus.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "graphics/graph256.h"
#include "kinds/exercise_kinds.h"
#include "platform/cp862.h"
#include "shell/classroom.h"
#include "shell/leave_question.h"
#include "shell/mouse_unit.h"
#include "shell/screen_setup.h"
#include "shell/tvartyp.h"

namespace milim {

namespace {

constexpr std::int16_t LINE_PITCH = 16;  // menu lines and cursor steps
constexpr std::uint16_t MENU_CURSOR_X = 70;
constexpr std::uint8_t CURSOR_ON = 14;
constexpr std::uint8_t CURSOR_OFF = 1;  // the background colour
constexpr std::uint16_t FN_READ_MOTION = 0x0B;

struct MenuLine {
  std::uint8_t colour;
  std::int16_t x, y;
  std::string_view text;
};

constexpr auto T_GAMES_MENU = "ם י ק ח ש מ   ט י ר פ ת"_cp862;
constexpr auto T_STARS23 = "***********************"_cp862;
constexpr auto T_EXIT = " האיצי"_cp862;
constexpr auto T_CREDIT = "     םיבשחמ ק.ז.ג      "_cp862;

// The exercise menu: the heading, then a line for each kind and the exit line, a line every
// LINE_PITCH rows from FIRST_LINE_Y, then the credit and, when set, the note under it.
constexpr MenuLine TEST_MENU_HEADING[] = {{14, 260, 20, T_GAMES_MENU}, {14, 260, 30, T_STARS23}};
constexpr std::uint8_t TEST_MENU_COLOUR = 13;
constexpr std::int16_t TEST_MENU_X = 280;
constexpr std::int16_t FIRST_LINE_Y = 55;
constexpr MenuLine TEST_MENU_CREDIT = {13, 260, 170, T_CREDIT};
// The exit line, eight rows high, stays above the credit.
static_assert(FIRST_LINE_Y + LINE_PITCH * (kinds::kMenuLines - 1) + 8 <= TEST_MENU_CREDIT.y,
              "no room for another menu line above the credit");
// The note's lines, nine rows apart under the credit, inside the border (rows 197 to 199).
constexpr std::int16_t NOTE_Y = 180;
constexpr std::int16_t NOTE_PITCH = 9;
constexpr std::uint8_t NOTE_COLOUR = 7;
static_assert(NOTE_Y >= TEST_MENU_CREDIT.y + 8 + 2 &&
                  NOTE_Y + NOTE_PITCH * static_cast<int>(MENU_NOTE_LINES - 1) + 8 <= 197,
              "the note does not fit between the credit and the border");

struct MenuNoteState {
  std::vector<std::string> lines;
};
MenuNoteState g_note;
[[maybe_unused]] const bool RESET_REGISTERED = platform::RegisterStateReset([] { g_note = {}; });

constexpr auto T_CHOOSE_LEVEL = "קחשמה ישוק תמר רחב"_cp862;
constexpr auto T_STARS18 = "******************"_cp862;
constexpr auto T_EASY = "הלק  .1"_cp862;
constexpr auto T_MEDIUM = "תינוניב  .2"_cp862;
constexpr auto T_HARD = "השק  .3"_cp862;

constexpr MenuLine LEVEL_MENU[] = {
    {144, 230, 40, T_CHOOSE_LEVEL}, {144, 230, 50, T_STARS18}, {148, 240, 80, T_EASY},
    {148, 240, 96, T_MEDIUM},       {148, 240, 112, T_HARD},
};

void DrawLine(const MenuLine& l) {
  SETCOLOR(l.colour);
  OUTTEXTXY(l.x, l.y, ANYSTR(l.text));
}

template <std::size_t N>
void DrawLines(const MenuLine (&lines)[N]) {
  for (const MenuLine& l : lines) DrawLine(l);
}

// Line i (0-based) of the exercise menu: its text, two blanks, a point and its digit.
void DrawTestMenuLine(int i, std::string_view text, std::uint8_t digit) {
  ANYSTR line(text);
  line += "  .";
  line += static_cast<char>(digit);
  SETCOLOR(TEST_MENU_COLOUR);
  OUTTEXTXY(TEST_MENU_X, static_cast<std::int16_t>(FIRST_LINE_Y + LINE_PITCH * i), line);
}

bool IsChoiceResult(std::uint8_t c) {
  return (c > '0' && c <= '9') || c == ESC;
}

// Moves the cursor one line, erasing it at the old place.
void StepCursor(std::int16_t delta) {
  PUTCURSOR(CURSOR_OFF);
  TVARTYP.CURSOR_Y = static_cast<std::uint16_t>(TVARTYP.CURSOR_Y + delta);
  PUTCURSOR(CURSOR_ON);
}

// The digit of the line under the cursor, counted on from CH ('0' while the loop runs).
std::uint8_t LineDigit() {
  return static_cast<std::uint8_t>(TVARTYP.CH + TVARTYP.STEP + 1);
}

// A digit that chooses a line; in the classroom mode only the digits of the menu's own lines do,
// so that another digit leaves the arrow where it is.
bool ChoosesALine(std::uint8_t c) {
  const auto last = static_cast<std::uint8_t>(ClassroomMode() ? '1' + TVARTYP.MAX : '9');
  return c >= '1' && c <= last;
}

std::uint8_t KeyStep() {
  auto& t = TVARTYP;
  std::uint8_t c = platform::ReadKey();
  if (c == 0) c = platform::ReadKey();  // the scan code of an extended key
  if (c == UP) {
    if (t.STEP > 0) {
      --t.STEP;
      StepCursor(-LINE_PITCH);
    }
  } else if (c == DOWN) {
    if (t.STEP < t.MAX) {
      ++t.STEP;
      StepCursor(LINE_PITCH);
    }
  } else if (ChoosesALine(c) || c == ESC) {
    PUTCURSOR(CURSOR_OFF);
    t.CH = c;
  } else if (c == ENTER) {
    PUTCURSOR(CURSOR_OFF);
    t.CH = LineDigit();
  }
  return t.CH;
}

// Gathers the driver's vertical motion in halves and steps at most one line once more than
// 16 units have gathered; the rest is dropped.
void MotionStep() {
  auto& t = TVARTYP;
  MOUSE.REGS.ax = FN_READ_MOTION;
  platform::MouseInt33(MOUSE.REGS);
  const int dy = static_cast<std::int16_t>(MOUSE.REGS.dx);
  t.VAR_BUFFER_Y = static_cast<std::int16_t>(t.VAR_BUFFER_Y + dy / 2);
  if (std::abs(t.VAR_BUFFER_Y) > LINE_PITCH) {
    PUTCURSOR(CURSOR_OFF);
    if (t.VAR_BUFFER_Y > LINE_PITCH && t.STEP < t.MAX) {
      t.VAR_Y = LINE_PITCH;
      ++t.STEP;
      t.CURSOR_Y = static_cast<std::uint16_t>(t.CURSOR_Y + t.VAR_Y);
    }
    if (t.VAR_BUFFER_Y < -LINE_PITCH && t.STEP > 0) {
      t.VAR_Y = -LINE_PITCH;
      --t.STEP;
      t.CURSOR_Y = static_cast<std::uint16_t>(t.CURSOR_Y + t.VAR_Y);
    }
    PUTCURSOR(CURSOR_ON);
    t.VAR_BUFFER_Y = 0;
    MOUSE.MOUSE_EVENT = false;
  }
  // Otherwise MOUSE_EVENT stays up and the next pass reads the counters again.
}

void ButtonStep() {
  // The left button chooses the line under the cursor. A choice already made by a key in the
  // same pass stands: counting on from it would give a code that is no line's digit.
  if ((MOUSE.BUTTONS & LEFT_BUTTON_ACTIVE) != 0 && TVARTYP.CH == '0') TVARTYP.CH = LineDigit();
}

// The classroom mode's pointer: the menu line under it (its band of LINE_PITCH rows, from the
// arrow's place to past the digit), or -1.
int LineUnder(COORDINATES p, std::uint16_t first_y) {
  constexpr int kLeft = MENU_CURSOR_X - 20, kRight = 300, kAbove = 4;
  if (p.X < kLeft || p.X > kRight) return -1;
  const int from_top = p.Y - (static_cast<int>(first_y) - kAbove);
  if (from_top < 0) return -1;
  const int line = from_top / LINE_PITCH;
  return line <= TVARTYP.MAX ? line : -1;
}

// The arrow goes to the line under the pointer; a tap chooses that line (and nothing when the
// pointer is on none).
void PointerStep(std::uint16_t first_y) {
  auto& t = TVARTYP;
  MOUSE.MOUSE_EVENT = false;
  const int line = LineUnder(PointerPosition(), first_y);
  if (line >= 0 && line != t.STEP) {
    PUTCURSOR(CURSOR_OFF);
    t.STEP = static_cast<std::int8_t>(line);
    t.CURSOR_Y = static_cast<std::uint16_t>(first_y + LINE_PITCH * line);
    PUTCURSOR(CURSOR_ON);
  }
  if (!TapWaiting()) return;
  TakeTap();
  if (line >= 0 && t.CH == '0') {
    PUTCURSOR(CURSOR_OFF);
    t.CH = LineDigit();
  }
}

}  // namespace

void PUTCURSOR(std::uint8_t colour) {
  static constexpr auto ARROW = "->"_cp862;
  SETCOLOR(colour);
  OUTTEXTXY(static_cast<std::int16_t>(TVARTYP.CURSOR_X),
            static_cast<std::int16_t>(TVARTYP.CURSOR_Y), ANYSTR(ARROW.view()));
}

std::uint8_t CHOICE() {
  auto& t = TVARTYP;
  PUTCURSOR(CURSOR_ON);
  t.CH = '0';
  MOUSE.MOUSE_EVENT = false;
  t.STEP = 0;
  t.VAR_BUFFER_Y = 0;
  const std::uint16_t first_y = t.CURSOR_Y;
  // The menu and its number of lines (the browser shows their digits as touch buttons).
  platform::MenuShown(t.MAX + 1);
  do {
    if (platform::KeyPressed()) t.CH = KeyStep();
    if (MOUSE.MOUSE_EVENT) {
      if (ClassroomMode()) {
        PointerStep(first_y);
      } else {
        MotionStep();
        ButtonStep();
      }
    }
  } while (!IsChoiceResult(t.CH));
  platform::MenuShown(0);
  return t.CH;
}

void DISPLAYTESTMENU() {
  auto& t = TVARTYP;
  t.USERCHOICE = '0';
  CLEARVIEWPORT();
  GRECTANGLE();
  DrawLines(TEST_MENU_HEADING);
  int line = 0;
  for (const kinds::ExerciseKind& kind : kinds::kKinds)
    DrawTestMenuLine(line++, kind.menu_text, static_cast<std::uint8_t>(kind.digit));
  DrawTestMenuLine(line, T_EXIT, kinds::kExitDigit);
  DrawLine(TEST_MENU_CREDIT);
  SETCOLOR(NOTE_COLOUR);
  for (std::size_t i = 0; i < g_note.lines.size(); ++i)
    CentredText(static_cast<std::int16_t>(NOTE_Y + NOTE_PITCH * static_cast<int>(i)),
                ANYSTR(g_note.lines[i]));
  t.CURSOR_X = MENU_CURSOR_X;
  t.CURSOR_Y = FIRST_LINE_Y;
  t.MAX = static_cast<std::int8_t>(kinds::kMenuLines - 1);
  t.USERCHOICE = CHOICE();
  if (t.USERCHOICE == ESC) t.USERCHOICE = kinds::kExitDigit;
  // In the classroom mode leaving asks first; "no" chooses nothing, and the menu comes back.
  if (t.USERCHOICE == kinds::kExitDigit && ClassroomMode() && !AskToLeave()) t.USERCHOICE = '0';
}

void SetMenuNote(std::vector<std::string> lines) {
  if (lines.size() > MENU_NOTE_LINES) lines.resize(MENU_NOTE_LINES);
  for (std::string& l : lines)
    if (l.size() > MENU_NOTE_WIDTH) l.resize(MENU_NOTE_WIDTH);
  g_note.lines = std::move(lines);
}

void GETTESTLEVEL() {
  auto& t = TVARTYP;
  GRECTANGLE();
  t.TESTLEVEL = '0';
  DrawLines(LEVEL_MENU);
  t.CURSOR_X = MENU_CURSOR_X;
  t.CURSOR_Y = 80;
  t.MAX = 2;
  Classroom().level_menu_left = false;
  t.TESTLEVEL = CHOICE();
  // In the classroom mode Esc goes back to the games menu: the run ends before its file opens.
  if (t.TESTLEVEL == ESC && ClassroomMode()) {
    Classroom().level_menu_left = true;
    CLEARVIEWPORT();
    return;
  }
  if (t.TESTLEVEL == ESC) t.TESTLEVEL = '3';
  // A digit beyond the menu's lines was accepted above; wait for a real level key.
  while (t.TESTLEVEL != '1' && t.TESTLEVEL != '2' && t.TESTLEVEL != '3')
    t.TESTLEVEL = platform::ReadKey();
  // The file names count the levels from hard ('1') to easy ('3'), the menu the other way.
  if (t.TESTLEVEL == '1')
    t.TESTLEVEL = '3';
  else if (t.TESTLEVEL == '3')
    t.TESTLEVEL = '1';
  CLEARVIEWPORT();
  t.GOODANSWER = 0;
  t.ANSWERNUM = 0;
}

}  // namespace milim
