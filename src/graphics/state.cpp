// The drawing state, the video mode, the colour registers, the setters and screen clearing.
#include <cstring>

#include "graphics/graph256.h"
#include "graphics/pixel_ops.h"
#include "platform/platform.h"

namespace milim {

constinit Graph256State GRAPH256{};

namespace {
[[maybe_unused]] const bool RESET_REGISTERED = platform::RegisterStateReset(ResetGraph256);
}  // namespace

const std::array<std::uint16_t, LINE_PATTERNS_NUMBER> LINE_PATTERN_TABLE = {
    0xFFFF,  // SOLIDLN
    0xCCCC,  // DOTTEDLN
    0xFC78,  // CENTERLN
    0xF8F8,  // DASHEDLN
};

const std::array<FILLPATTERNTYPE, FILL_PATTERNS_NUMBER> FILL_PATTERN_TABLE = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EMPTYFILL
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SOLIDFILL
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // LINEFILL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // LTSLASHFILL
    {0x07, 0x83, 0xC1, 0xE0, 0x70, 0x38, 0x1C, 0x0E},  // SLASHFILL
    {0x0F, 0x1E, 0x3C, 0x78, 0xF0, 0xE1, 0xC3, 0x87},  // BKSLASHFILL
    {0xA5, 0x4B, 0x96, 0x2D, 0x5A, 0xB4, 0x69, 0xD2},  // LTBKSLASHFILL
    {0xFF, 0x11, 0x11, 0x11, 0xFF, 0x11, 0x11, 0x11},  // HATCHFILL
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHATCHFILL
    {0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC},  // INTERLEAVEFILL
    {0x01, 0x00, 0x10, 0x00, 0x01, 0x00, 0x10, 0x00},  // WIDEDOTFILL
    {0x11, 0x00, 0x44, 0x00, 0x11, 0x00, 0x44, 0x00},  // CLOSEDOTFILL
}};

namespace {
constexpr std::int16_t kGraphNotDetected = -110;
constexpr std::uint8_t kVgaAnswers = 0x1A;
}  // namespace

std::uint8_t GRAPHSYSTEM() {
  return platform::BiosReadDisplayCombination() == kVgaAnswers ? 3 : 2;
}

void INITGRAPH() {
  if (GRAPHSYSTEM() < 3) {
    GRAPH256.GRAPHRESULT = kGraphNotDetected;
    return;
  }
  GRAPH256.WAS_MODE = platform::ConsoleLastMode();
  platform::BiosSetVideoMode(platform::MODE_GRAPHICS_13H);
}

void RESTORECRTMODE() {
  platform::BiosSetDefaultPaletteLoading(true);
  platform::ConsoleTextMode(static_cast<std::uint8_t>(GRAPH256.WAS_MODE));
}

void SET256PALETTE(WHOLE_PALETTE MY_PAL) {
  std::uint8_t copy[768];
  std::memcpy(copy, MY_PAL.data(), sizeof copy);
  platform::BiosSetDacBlock(0, 256, copy);
}

void SETBKCOLOR(std::uint8_t COL) {
  GRAPH256.BKCOLOR = COL;
}
void SETCOLOR(std::uint8_t COL) {
  GRAPH256.WORK_COLOR = COL;
}
void SETWRITEMODE(std::uint16_t WMODE) {
  GRAPH256.WRITE_MODE = static_cast<std::int16_t>(WMODE);
}
std::uint16_t GETWRITEMODE() {
  return static_cast<std::uint16_t>(GRAPH256.WRITE_MODE);
}

void SETFILLSTYLE(std::uint16_t PATTERN, std::uint16_t COLOR) {
  GRAPH256.FILL_COLOR = static_cast<std::uint8_t>(COLOR & 0xFF);
  // USERFILL and above keep the pattern in force: nothing defines a user pattern.
  if (PATTERN < FILL_PATTERNS_NUMBER) GRAPH256.CURRENT_FILL_PATTERN = FILL_PATTERN_TABLE[PATTERN];
}

void SETLINESTYLE(std::uint16_t LINESTYLE, std::uint16_t PATTERN, std::uint16_t /*THICKNESS*/) {
  // Every line is one pixel wide, whatever the thickness.
  GRAPH256.CURRENT_LINE_PATTERN =
      LINESTYLE < LINE_PATTERNS_NUMBER ? LINE_PATTERN_TABLE[LINESTYLE] : PATTERN;
  GRAPH256.CURRENT_LINE_COUNTER = 0;
}

void SETTEXTSTYLE(std::uint16_t FONT, std::uint16_t DIRECTION, std::uint16_t CHARSIZE) {
  // A font number past the table selects no font, like an empty entry.
  GRAPH256.FONT_PTR = FONT < MAX_FONT_NUMBER ? GRAPH256.FONT_TABLE[FONT] : nullptr;
  GRAPH256.FONT_DIR = DIRECTION;
  GRAPH256.FONT_SIZE = CHARSIZE;
}

void SETTEXTJUSTIFY(std::uint16_t HORIZ, std::uint16_t VERT) {
  GRAPH256.FONT_JUST_H = HORIZ;
  GRAPH256.FONT_JUST_V = VERT;
}

void CLEARSCREEN() {
  std::memset(platform::FrameBuffer(), GRAPH256.BKCOLOR, platform::FRAME_BYTES);
}

void CLEARVIEWPORT() {
  const auto& g = GRAPH256;
  const draw::Rect r = draw::Intersect({g.VIEW_X0, g.VIEW_Y0, g.VIEW_X1, g.VIEW_Y1},
                                       {0, 0, draw::kWidth - 1, draw::kHeight - 1});
  if (r.empty()) return;
  std::uint8_t* fb = platform::FrameBuffer();
  const int w = r.x1 - r.x0 + 1;
  if (w == draw::kWidth) {
    // Whole rows lie next to each other: one block.
    std::memset(fb + r.y0 * draw::kWidth, g.BKCOLOR,
                static_cast<std::size_t>((r.y1 - r.y0 + 1) * draw::kWidth));
    return;
  }
  for (int y = r.y0; y <= r.y1; ++y)
    std::memset(fb + y * draw::kWidth + r.x0, g.BKCOLOR, static_cast<std::size_t>(w));
}

}  // namespace milim
