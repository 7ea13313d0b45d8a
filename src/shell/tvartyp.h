// TVARTYP: the exercise records and the program-wide state through which the main loop, the
// menus, the exercise runs, the answer check, the results and the prizes talk to one another.
#pragma once

#include <cstdint>

#include "pictures/use256.h"
#include "platform/platform.h"
#include "platform/rt_types.h"
#include "shell/uklt.h"

namespace milim {

using STRINGWORD = PString<255>;

struct COORDINATES {
  std::int16_t X = 0, Y = 0;
};
struct FRAME {
  COORDINATES TOPLEFT, BOTTOMRIGHT;
};

// One exercise item: a word and its answer (matching), a sentence and the word for its blank
// (sentence completion), or a row of words and the odd one (odd word out).
struct TWOWORD {
  STRINGWORD BASEWORD;          // the word, the sentence (its blank in '_') or the row
  STRINGWORD GBASE;             // BASEWORD's vowel points, as GRAMMER draws them (";": none)
  STRINGWORD FITWORD;           // the right answer
  STRINGWORD GFIT;              // FITWORD's vowel points
  // In the full-pointing view, the points that GBASE and GFIT cannot carry: a code per
  // character of BASEWORD and FITWORD (kinds/points_block.h); empty in the default view.
  STRINGWORD base_points;
  STRINGWORD fit_points;
  std::int16_t ERRORCOUNT = 0;  // wrong answers to it so far; after three, Enter reveals it
  bool DONE = false;            // answered right or revealed; the screen ends when all are
};

// One entry of the word bank.
struct BANKREC {
  bool FILL = false;  // taken: LOADTESTDATA clears all, then sets each slot it fills
  STRINGWORD WRD;     // the word shown
  STRINGWORD GWRD;    // its vowel points
  STRINGWORD wrd_points;  // in the full-pointing view, the points GWRD cannot carry
};

inline constexpr std::uint8_t ENTER = 13;
inline constexpr std::uint8_t ESC = 27;
inline constexpr std::uint8_t UP = 72;
inline constexpr std::uint8_t DOWN = 80;
inline constexpr std::int16_t WY = 18;

struct TvartypState {
  // Exercise records and cursors.
  // The screen's items (matching, sentence completion; odd word out keeps its rows in TESTLIB)
  // and its word bank, filled by LOADTESTDATA from FILEPTR.
  Array1<TWOWORD, 5> TESTDATA;
  Array1<BANKREC, 9> BANKDATA;
  // The item (1..5) under the item cursor: 1 on each new screen, moved by MOVETESTCURSOR and
  // MOVESENTCURSOR; CHECKANSWER judges that item.
  std::int16_t TESTDATAPTR = 1;
  // The bank slot (1..9) under the bank cursor: 1 on each new screen, moved by MOVEBANKCURSOR;
  // CHECKANSWER compares its word with the item's answer.
  std::int16_t BANKDATAPTR = 1;
  // The frames the two cursors are drawn as: TESTCURSOR round the current item, set by
  // GETTESTCURSORCOORD (odd word out: round the current word, set by MOVEOUTWORDCURSOR);
  // BANKCURSOR round the current slot, set by GETBANKCURSORCOORD. DRAWCURSOR draws them, MIFUP
  // and MIFDOWN lead the smiley's connectors to them.
  FRAME TESTCURSOR;
  FRAME BANKCURSOR;
  // The open exercise file: opened by OpenTestFile, read a screen at a time, closed at the end
  // of the run; a run goes on while it has screens left.
  platform::TextFile FILEPTR;

  // Run and menu state.
  // The main loop runs while true: set at start-up, cleared when the menu's exit (6) is chosen.
  bool GOON = true;
  // The exercise chosen in the menu, '1'..'9' (Esc gives '6'), set by DISPLAYTESTMENU; the main
  // loop starts that exercise, DOTEST picks the file by it, MIFDOWN draws only for '1'..'3'.
  std::uint8_t USERCHOICE = '0';
  // The level digit of the exercise file's name, set by GETTESTLEVEL: '1' hard, '3' easy (the
  // menu counts the other way; Esc gives hard).
  std::uint8_t TESTLEVEL = '0';
  // The matching screen's title, set by the main loop (MatchingTitle), drawn by DISPLAYTESTSCRN.
  STRINGWORD TESTHEADER;
  // Esc ended the screen: the run stops after that screen's intermission. False after PgDn or
  // a finished screen: the screen loaders clear it, and so does the main loop before each menu.
  bool QUITTEST = false;
  // Answers given in this run, and the right ones among them: zeroed by GETTESTLEVEL, counted
  // by CHECKANSWER and OUTWORDANSWER, shown by TESTRESULT (which shows nothing while there are
  // none).
  std::int16_t ANSWERNUM = 0;
  std::int16_t GOODANSWER = 0;
  // The intermission's switch: 1 from start-up; 2 once a run has ended a screen or shown its
  // results (DOTEST, COMPSENTENCES, TESTRESULT set it before calling DISPLAYFIRSTSCREEN, which
  // draws only at 2).
  std::int16_t IPTM = 1;
  // 1 while the screen has the smiley (matching), 2 during sentence completion (COMPSENTENCES
  // sets 2 and puts 1 back); CHECKANSWER draws the smiley's eyes only at 1.
  std::int16_t SWIZ = 1;
  // '1' turns on the extra tones: a beep in CHECKANSWER's border run, MESSAGE's tone and the
  // wandering figure's noise in the intermission. Start-up sets '0'; nothing in the game sets '1'.
  std::uint8_t SWZLL = '0';
  // Saved-image blocks taken during a prize: PRIZE sets 0, SAVEAREA counts one up, GiveBack one
  // down; the out-of-memory report shows it.
  std::int16_t D = 0;
  // The key of the moment: CHOICE sets '0' and loops until CH holds a line's digit or Esc (by a
  // key, Enter or the left button); WAITFOREVENT puts the key it read here.
  std::uint8_t CH = '0';
  // STEP: the menu line under the cursor, 0 at the top; CHOICE starts it at 0, the arrows and
  // the mouse move it within 0..MAX, and Enter or the button choose the digit '1' + STEP.
  // MAX: the menu's last line, 5 in the exercise menu and 2 in the level menu (set by
  // DISPLAYTESTMENU and GETTESTLEVEL).
  std::int8_t STEP = 0;
  std::int8_t MAX = 0;
  // Where PUTCURSOR draws the arrow "->": set by each menu to its first line; CURSOR_Y moves 16
  // rows a line.
  std::uint16_t CURSOR_X = 70;
  std::uint16_t CURSOR_Y = 55;
  // The mouse's last step of the cursor in rows (+16 down, -16 up), set by the menu's motion.
  std::int16_t VAR_Y = 0;
  // The mouse's vertical motion gathered in halves since the last step: more than 16 either way
  // steps the cursor (where a line is that way) and empties it; CHOICE empties it at the start.
  std::int16_t VAR_BUFFER_Y = 0;

  // Sprites, loaded at start-up (null when the file was missing): SMILE is the matching screens'
  // smiley and the face prize, the others the creeping prizes of SPRITE_TABLE.
  PICTUREPTR DONI = nullptr;
  PICTUREPTR SMILE = nullptr;
  PICTUREPTR STREKOZA = nullptr;
  PICTUREPTR VERTOLET = nullptr;
  PICTUREPTR SAMOLET = nullptr;
  PICTUREPTR BEAR = nullptr;
  PICTUREPTR BIRD = nullptr;
  PICTUREPTR TRAIN = nullptr;

  // Image buffers of the prize animations (saved-image blocks on the program heap).
  void* SMALLBUF = nullptr;  // the block SAVEAREA took last
  void* TAIL = nullptr;      // a sprite's parts that flap (SPRITE_TABLE)
  void* WING1 = nullptr;
  void* WING2 = nullptr;
  void* LEFT = nullptr;  // the face prize's eyes and mouth
  void* RIGHT = nullptr;
  void* MOU = nullptr;
  void* WIN = nullptr;  // the background under the prize, put back when it ends
};
extern TvartypState TVARTYP;
// Back to the start values; closes FILEPTR (tests).
void ResetTvartyp();

// The shared wait for a key or a mouse event (in the classroom mode, a key or a tap); a key is
// taken into CH.
void WAITFOREVENT();

}  // namespace milim
