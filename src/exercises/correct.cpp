// PRIZE and its buffers: the background is saved, one of eight animations plays over it, and the
// background comes back.
#include "exercises/correct.h"

#include <cstring>
#include <string>

#include "exercises/correct_buffers.h"
#include "exercises/correct_pace.h"
#include "graphics/graph256.h"
#include "platform/platform.h"
#include "shell/tvartyp.h"

namespace milim {

namespace correct_detail {

void GiveBack(void*& BUFFER) {
  if (BUFFER == nullptr) return;
  std::uint16_t w = 0, h = 0;
  std::memcpy(&w, BUFFER, 2);
  std::memcpy(&h, static_cast<const std::uint8_t*>(BUFFER) + 2, 2);
  platform::FreeMem(BUFFER, static_cast<std::uint32_t>(w) * h + 4);
  if (TVARTYP.SMALLBUF == BUFFER) TVARTYP.SMALLBUF = nullptr;
  BUFFER = nullptr;
  TVARTYP.D = static_cast<std::int16_t>(TVARTYP.D - 1);
}

}  // namespace correct_detail

void* SAVEAREA(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2) {
  const std::uint16_t n = IMAGESIZE(X1, Y1, X2, Y2);
  void* block = n > platform::MemAvail() ? nullptr : platform::GetMem(n);
  if (block == nullptr) {
    platform::ConsoleWriteLn("Not enouph memory!");
    std::string line = "d=";
    line += static_cast<char>(48 + TVARTYP.D);
    platform::ConsoleWriteLn(line);
    platform::ConsoleReadLn();
    return nullptr;
  }
  TVARTYP.SMALLBUF = block;
  GETIMAGE(X1, Y1, X2, Y2, TVARTYP.SMALLBUF);
  TVARTYP.D = static_cast<std::int16_t>(TVARTYP.D + 1);
  return TVARTYP.SMALLBUF;
}

void PRIZE() {
  TVARTYP.D = 0;
  TVARTYP.WIN = SAVEAREA(PRIZE_X1, PRIZE_Y1, PRIZE_X2, PRIZE_Y2);
  // Without the saved background the animation could not be wiped: it is left out.
  if (TVARTYP.WIN == nullptr) return;

  const std::int16_t r = static_cast<std::int16_t>(platform::Random(8));
  platform::TraceEvent("prize", r);
  correct_detail::PaceBegins();
  if (r == FACE_CHOICE) {
    ANIMATEFACE();
  } else {
    for (const SpriteRow& row : SPRITE_TABLE)
      if (row.pick == r) ANIMATESPRITE(row);
  }

  PUTIMAGE(PRIZE_X1, PRIZE_Y1, TVARTYP.WIN, NORMAL_PUT);
  correct_detail::GiveBack(TVARTYP.WIN);
}

}  // namespace milim
