// The intermission between exercise screens: one of two small drawings with a prompt and a little
// animation that runs until a key is pressed (or, in the classroom mode, the screen tapped).
#include "shell/intermission.h"

#include <string>

#include "graphics/graph256.h"
#include "pictures/use256.h"
#include "platform/cp862.h"
#include "platform/platform.h"
#include "shell/classroom.h"
#include "shell/tvartyp.h"

namespace milim {

namespace {

// "press a key to continue"
constexpr auto PROMPT = "ךשמהל שקמ לע שקה"_cp862;
constexpr std::int16_t PROMPT_X = 250, PROMPT_Y = 190;

void ShowPrompt(std::uint8_t colour) {
  SETCOLOR(colour);
  OUTTEXTXY(PROMPT_X, PROMPT_Y, ANYSTR(PROMPT.view()));
}

// Drawing 11: six lines over the eyes and two eye circles blink until a key (or a tap) waits. The
// lines take the prompt's colour in the first pass and colour 134 afterwards.
void Blink() {
  ShowPrompt(148);
  auto lines = [](bool upward) {
    for (int k = 0; k < 6; ++k) {
      const std::int16_t y = static_cast<std::int16_t>(upward ? 27 + k : 32 - k);
      LINE(87, y, 119, y);
    }
  };
  auto eyes = [] {
    CIRCLE(98, 70, 3);
    CIRCLE(109, 70, 3);
  };
  while (!KeyOrTapWaiting()) {
    lines(false);
    SETCOLOR(141);
    eyes();
    platform::Delay(80);
    SETCOLOR(1);
    lines(true);
    eyes();
    platform::Delay(80);
    SETCOLOR(134);
  }
}

// Drawing 12: the figure cut from (64,48)-(137,109) wanders in steps of 4 pixels, drawn and
// erased with XOR at the same place, so the drawing under it stays intact.
void Wander() {
  ShowPrompt(133);
  constexpr std::int16_t X0 = 64, Y0 = 48, X1 = 137, Y1 = 109;
  std::int16_t x = X0, y = Y0;
  const std::uint16_t size = IMAGESIZE(X0, Y0, X1, Y1);
  void* figure = platform::GetMem(size);
  // Given back also when the program ends while the figure wanders (Halt unwinds through here).
  struct GiveBack {
    void* block;
    std::uint16_t size;
    ~GiveBack() { platform::FreeMem(block, size); }
  } give_back{figure, size};
  if (figure != nullptr) GETIMAGE(X0, Y0, X1, Y1, figure);
  while (!KeyOrTapWaiting()) {
    if (figure != nullptr) {
      PUTIMAGE(x, y, figure, XOR_PUT);
      x = static_cast<std::int16_t>(platform::Random(2) == 1 ? x + 4 : x - 4);
      y = static_cast<std::int16_t>(platform::Random(2) == 1 ? y + 4 : y - 4);
      if (x > 250 || x < 30) x = X0;
      if (y > 160 || y < 20) y = Y0;
      PUTIMAGE(x, y, figure, XOR_PUT);
    }
    platform::Delay(30);
    if (TVARTYP.SWZLL == '1') platform::Sound(platform::Random(300));
  }
}

}  // namespace

void DISPLAYFIRSTSCREEN() {
  if (TVARTYP.IPTM != 2) return;
  const int n = platform::Random(2) == 0 ? 11 : 12;
  platform::TraceEvent("intermission", n);
  const PicRuns runs = READPICFILE("fl" + std::to_string(n) + ".pic");
  SETFILLSTYLE(SOLIDFILL, 0);
  BAR(1, 1, 199, 199);
  DRAWPICRUNS(runs);
  if (n == 11)
    Blink();
  else
    Wander();
  platform::NoSound();
  ReadKeyOrTap();
}

}  // namespace milim
