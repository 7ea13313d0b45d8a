// The eight prize animations: seven sprites that creep across the screen flapping two or three
// cut-out parts, and the face that moves its eyes and mouth in place.
#include "exercises/correct.h"
#include "exercises/correct_buffers.h"
#include "exercises/correct_pace.h"
#include "graphics/graph256.h"
#include "platform/platform.h"
#include "shell/tvartyp.h"

namespace milim {

namespace {

using S = TvartypState;
constexpr Flap RIGHTWARD = Flap::kRightward;
constexpr Flap DOWNWARD = Flap::kDownward;

constexpr std::int16_t SPRITE_Y0 = 60;
constexpr std::uint32_t HALF_CYCLE_MS = 50;
constexpr std::uint32_t FACE_HALF_CYCLE_MS = 100;
constexpr std::uint32_t CLOSING_MS = 100;
constexpr std::uint16_t FACE_F1 = 900, FACE_F2 = 800;

void DrawSprite(PICTUREPTR sprite, std::int16_t x, std::int16_t y) {
  if (sprite != nullptr) sprite->ACTINFO(x, y);
}

// A part as it moves during one animation: its buffer and its offset from the sprite.
struct MovingPart {
  // Points at the TVARTYP field and not at the block itself, so that GiveBack can free the block
  // and clear the field through it.
  void** buffer = nullptr;
  std::int16_t ox = 0, oy = 0;
  std::int16_t dx = 0, dy = 0;  // the flap
};

// Draws the parts on a sprite standing at (x, y), shifted by their flaps when `flapped`. The
// images stay those cut out at the start, and only their position changes: the tail of DONI, with
// the sprite at x = 150, goes to column 150 + 26 = 176 at rest and to 177 flapped.
template <std::size_t N>
void PutParts(const std::array<MovingPart, N>& parts, int count, std::int16_t x, std::int16_t y,
              bool flapped) {
  for (int i = 0; i < count; ++i) {
    const MovingPart& p = parts[static_cast<std::size_t>(i)];
    if (*p.buffer == nullptr) continue;  // the heap refused it
    const std::int16_t px = static_cast<std::int16_t>(x + p.ox + (flapped ? p.dx : 0));
    const std::int16_t py = static_cast<std::int16_t>(y + p.oy + (flapped ? p.dy : 0));
    PUTIMAGE(px, py, *p.buffer, NORMAL_PUT);
  }
}

}  // namespace

// The coordinates of every part stay within columns 0..255 and rows 0..199, as SAVEAREA needs.
const std::array<SpriteRow, 7> SPRITE_TABLE{{
    {0,
     &S::DONI,
     150,
     SPRITE_Y0,
     {{{&S::TAIL, 26, 17, 36, 22, RIGHTWARD},
       {&S::WING1, 0, 11, 5, 16, DOWNWARD},
       {&S::WING2, 20, 9, 25, 13, DOWNWARD}}},
     3,
     500,
     400,
     -1,
     +1},
    {2,
     &S::STREKOZA,
     160,
     SPRITE_Y0,
     {{{&S::TAIL, 24, 18, 29, 22, RIGHTWARD},
       {&S::WING1, 4, 8, 10, 17, DOWNWARD},
       {&S::WING2, 29, 1, 35, 11, DOWNWARD}}},
     3,
     1200,
     1300,
     -1,
     +1},
    {3,
     &S::VERTOLET,
     150,
     SPRITE_Y0,
     {{{&S::WING1, 1, 1, 7, 4, DOWNWARD}, {&S::WING2, 31, 1, 36, 4, DOWNWARD}}},
     2,
     400,
     300,
     -1,
     +1},
    {4,
     &S::SAMOLET,
     150,
     SPRITE_Y0,
     {{{&S::WING1, 1, 5, 7, 8, DOWNWARD}, {&S::WING2, 2, 13, 8, 17, DOWNWARD}}},
     2,
     700,
     600,
     -1,
     +1},
    {5,
     &S::BIRD,
     60,
     SPRITE_Y0,
     {{{&S::TAIL, 2, 10, 5, 14, RIGHTWARD},
       {&S::WING1, 23, 1, 31, 5, DOWNWARD},
       {&S::WING2, 6, 1, 14, 4, DOWNWARD}}},
     3,
     1000,
     800,
     +1,
     +1},
    {6,
     &S::BEAR,
     170,
     SPRITE_Y0,
     {{{&S::TAIL, 1, 14, 8, 19, RIGHTWARD},
       {&S::WING1, 21, 22, 25, 27, DOWNWARD},
       {&S::WING2, 2, 22, 9, 27, DOWNWARD}}},
     3,
     200,
     100,
     -1,
     0},
    {7,
     &S::TRAIN,
     140,
     SPRITE_Y0,
     {{{&S::TAIL, 18, 1, 36, 9, RIGHTWARD},
       {&S::WING1, 7, 27, 22, 32, DOWNWARD},
       {&S::WING2, 35, 27, 51, 32, DOWNWARD}}},
     3,
     700,
     800,
     -1,
     0},
}};

void ANIMATESPRITE(const SpriteRow& row) {
  PICTUREPTR sprite = TVARTYP.*row.sprite;
  std::int16_t x = row.x0;
  std::int16_t y = row.y0;
  // The parts are cut from the screen, so the sprite has to be on it before the first SAVEAREA.
  DrawSprite(sprite, x, y);

  std::array<MovingPart, 3> parts{};
  for (int i = 0; i < row.part_count; ++i) {
    const SpritePart& part = row.parts[static_cast<std::size_t>(i)];
    MovingPart& m = parts[static_cast<std::size_t>(i)];
    // SAVEAREA takes eight-bit coordinates, which limits the start plus a part's edges: WING2 of
    // TRAIN ends at column 140 + 51 = 191 and row 60 + 32 = 92.
    m.buffer = &(TVARTYP.*part.buffer);
    *m.buffer =
        SAVEAREA(static_cast<std::uint8_t>(x + part.left), static_cast<std::uint8_t>(y + part.top),
                 static_cast<std::uint8_t>(x + part.right), static_cast<std::uint8_t>(y + part.bottom));
    m.ox = part.left;
    m.oy = part.top;
    m.dx = part.flap == Flap::kRightward ? 1 : 0;
    m.dy = part.flap == Flap::kDownward ? 1 : 0;
  }

  // A cycle has two waits of 50 ms, so 50 cycles take about 5 seconds uncut. DONI drifts from
  // (150, 60) to (100, 110). The path has to stay inside the rectangle that PRIZE saved, columns
  // 50 to 200 and rows 50 to 150, since only that is put back.
  for (int cycle = 1; cycle <= SPRITE_CYCLES; ++cycle) {
    PutParts(parts, row.part_count, x, y, false);
    correct_detail::PaceTone(row.tone1);
    correct_detail::PaceWait(HALF_CYCLE_MS);
    // The resting copy is not wiped first: a one-pixel strip of it stays beside the shifted one
    // until the sprite is redrawn below.
    PutParts(parts, row.part_count, x, y, true);
    correct_detail::PaceTone(row.tone2);
    correct_detail::PaceWait(HALF_CYCLE_MS);
    // The whole sprite one step further covers the parts.
    x = static_cast<std::int16_t>(x + row.dx);
    y = static_cast<std::int16_t>(y + row.dy);
    DrawSprite(sprite, x, y);
  }

  // A tone goes on through the waits, so without this the last tone2 would sound on after the
  // animation.
  platform::NoSound();
  // Under PRIZE, D stands at 4 with the background and three parts saved; this brings it back to
  // 1, and PRIZE's own GiveBack to 0.
  for (int i = 0; i < row.part_count; ++i)
    correct_detail::GiveBack(*parts[static_cast<std::size_t>(i)].buffer);
  correct_detail::PaceWait(CLOSING_MS);
}

void ANIMATEFACE() {
  constexpr std::int16_t x = 100, y = 60;
  DrawSprite(TVARTYP.SMILE, x, y);

  // Eyes move down, the mouth up; the face itself is not redrawn.
  TVARTYP.LEFT = SAVEAREA(107, 69, 112, 71);
  TVARTYP.RIGHT = SAVEAREA(117, 69, 122, 71);
  TVARTYP.MOU = SAVEAREA(110, 76, 118, 79);
  // The offsets must match the rectangles saved above: the mouth, cut at (110, 76), lies 10
  // columns and 16 rows from the face at (100, 60).
  const std::array<MovingPart, 3> parts{{
      {&TVARTYP.LEFT, 7, 9, 0, +1},
      {&TVARTYP.RIGHT, 17, 9, 0, +1},
      {&TVARTYP.MOU, 10, 16, 0, -1},
  }};

  // The position never changes, so each resting copy lands on exactly the pixels it was cut from.
  for (int cycle = 1; cycle <= FACE_CYCLES; ++cycle) {
    PutParts(parts, 3, x, y, false);
    correct_detail::PaceTone(FACE_F1);
    correct_detail::PaceWait(FACE_HALF_CYCLE_MS);
    PutParts(parts, 3, x, y, true);
    correct_detail::PaceTone(FACE_F2);
    correct_detail::PaceWait(FACE_HALF_CYCLE_MS);
  }

  platform::NoSound();
  correct_detail::GiveBack(TVARTYP.LEFT);
  correct_detail::GiveBack(TVARTYP.RIGHT);
  correct_detail::GiveBack(TVARTYP.MOU);
  correct_detail::PaceWait(CLOSING_MS);
}

}  // namespace milim
