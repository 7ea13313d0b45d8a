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

// One exercise item.
struct TWOWORD {
  STRINGWORD BASEWORD;
  STRINGWORD GBASE;
  STRINGWORD FITWORD;
  STRINGWORD GFIT;
  std::int16_t ERRORCOUNT = 0;
  bool DONE = false;
};

// One entry of the word bank.
struct BANKREC {
  bool FILL = false;
  STRINGWORD WRD;
  STRINGWORD GWRD;
};

inline constexpr std::uint8_t ENTER = 13;
inline constexpr std::uint8_t ESC = 27;
inline constexpr std::uint8_t UP = 72;
inline constexpr std::uint8_t DOWN = 80;
inline constexpr std::int16_t WY = 18;

struct TvartypState {
  // Exercise records and cursors.
  Array1<TWOWORD, 5> TESTDATA;
  Array1<BANKREC, 9> BANKDATA;
  std::int16_t TESTDATAPTR = 1;
  std::int16_t BANKDATAPTR = 1;
  FRAME TESTCURSOR;
  FRAME BANKCURSOR;
  platform::TextFile FILEPTR;

  // Run and menu state.
  bool GOON = true;
  std::uint8_t USERCHOICE = '0';
  std::uint8_t TESTLEVEL = '0';
  STRINGWORD TESTHEADER;
  bool QUITTEST = false;
  std::int16_t ANSWERNUM = 0;
  std::int16_t GOODANSWER = 0;
  std::int16_t IPTM = 1;
  std::int16_t SWIZ = 1;
  std::uint8_t SWZLL = '0';
  std::int16_t D = 0;
  std::uint8_t CH = '0';
  std::int8_t STEP = 0;
  std::int8_t MAX = 0;
  std::uint16_t CURSOR_X = 70;
  std::uint16_t CURSOR_Y = 55;
  std::int16_t VAR_Y = 0;
  std::int16_t VAR_BUFFER_Y = 0;

  // Sprites, loaded at start-up (null when the file was missing).
  PICTUREPTR DONI = nullptr;
  PICTUREPTR SMILE = nullptr;
  PICTUREPTR STREKOZA = nullptr;
  PICTUREPTR VERTOLET = nullptr;
  PICTUREPTR SAMOLET = nullptr;
  PICTUREPTR BEAR = nullptr;
  PICTUREPTR BIRD = nullptr;
  PICTUREPTR TRAIN = nullptr;

  // Image buffers of the prize animations (saved-image blocks on the program heap).
  void* SMALLBUF = nullptr;
  void* TAIL = nullptr;
  void* WING1 = nullptr;
  void* WING2 = nullptr;
  void* LEFT = nullptr;
  void* RIGHT = nullptr;
  void* MOU = nullptr;
  void* WIN = nullptr;
};
extern TvartypState TVARTYP;
// Back to the start values; closes FILEPTR (tests).
void ResetTvartyp();

// The shared wait for a key or a mouse event; a key is taken into CH.
void WAITFOREVENT();

}  // namespace milim
