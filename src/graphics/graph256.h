// GRAPH256: the drawing library for the 320x200 screen with 256 colours. One global drawing
// state (GRAPH256 below) that every operation reads; callers change it only through the setters.
// Coordinates are 16-bit signed, colours are bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/rt_types.h"

namespace milim {

inline constexpr int MAXX = 319;
inline constexpr int MAXY = 199;
inline constexpr int MAXCOLOR = 255;
inline constexpr int GRAPHMODE = 19;
inline constexpr int NORMWIDTH = 1;
inline constexpr int THICKWIDTH = 3;
inline constexpr int LINE_PATTERNS_NUMBER = 4;
inline constexpr int FILL_PATTERNS_NUMBER = 12;
inline constexpr int MAX_FONT_NUMBER = 10;

// Write modes: how a colour c combines with the byte p already on the screen.
inline constexpr int NORMAL_PUT = 0;  // c
inline constexpr int COPY_PUT = 0;
inline constexpr int XOR_PUT = 1;   // p xor c
inline constexpr int OR_PUT = 2;    // p or c
inline constexpr int AND_PUT = 3;   // p and c
inline constexpr int NOT_PUT = 4;   // not c
inline constexpr int GAME_PUT = 5;  // c, but colour 0 leaves p (transparent)

// Line styles.
inline constexpr int SOLIDLN = 0;
inline constexpr int DOTTEDLN = 1;
inline constexpr int CENTERLN = 2;
inline constexpr int DASHEDLN = 3;
inline constexpr int USERBITLN = 4;

// Fill styles.
inline constexpr int EMPTYFILL = 0;
inline constexpr int SOLIDFILL = 1;
inline constexpr int LINEFILL = 2;
inline constexpr int LTSLASHFILL = 3;
inline constexpr int SLASHFILL = 4;
inline constexpr int BKSLASHFILL = 5;
inline constexpr int LTBKSLASHFILL = 6;
inline constexpr int HATCHFILL = 7;
inline constexpr int XHATCHFILL = 8;
inline constexpr int INTERLEAVEFILL = 9;
inline constexpr int WIDEDOTFILL = 10;
inline constexpr int CLOSEDOTFILL = 11;
inline constexpr int USERFILL = 12;

// Text justification, direction and fonts.
inline constexpr int LEFTTEXT = 0;
inline constexpr int CENTERTEXT = 1;
inline constexpr int RIGHTTEXT = 2;
inline constexpr int BOTTOMTEXT = 0;
inline constexpr int TOPTEXT = 2;
inline constexpr int HORIZ_DIR = 0;
inline constexpr int VERT_DIR = 1;
inline constexpr int DEFAULT_FONT = 0;
inline constexpr int HEBREW_FONT = 1;

struct ONE_PALETTE_REG {
  std::uint8_t R = 0, G = 0, B = 0;  // 6-bit levels 0..63
};
using WHOLE_PALETTE = std::array<ONE_PALETTE_REG, 256>;
static_assert(sizeof(WHOLE_PALETTE) == 768);

struct LOCATION {
  std::int16_t X = 0, Y = 0;
};
using FILLPATTERNTYPE = std::array<std::uint8_t, 8>;

// Glyph tables: 256 glyphs of 8 rows, bit 0 of a row the leftmost column.
extern const std::array<std::uint8_t, 2048> DEFAULTFONT;
extern const std::array<std::uint8_t, 2048> HEBREWFONT;

extern const std::array<std::uint16_t, LINE_PATTERNS_NUMBER> LINE_PATTERN_TABLE;
extern const std::array<FILLPATTERNTYPE, FILL_PATTERNS_NUMBER> FILL_PATTERN_TABLE;

// The drawing state, with the values it holds before any call.
struct Graph256State {
  std::uint16_t VIDEO_SEGMENT = 0xA000;
  std::uint8_t WORK_COLOR = 255;
  std::uint8_t FILL_COLOR = 80;
  std::uint8_t BKCOLOR = 0;
  std::int16_t WRITE_MODE = NORMAL_PUT;
  LOCATION CURP{0, 0};
  std::int16_t VIEW_X0 = 0, VIEW_Y0 = 0, VIEW_X1 = 319, VIEW_Y1 = 199;
  std::int16_t CHECK_X0 = 0, CHECK_Y0 = 0, CHECK_X1 = 319, CHECK_Y1 = 199;
  std::array<FARR_PTR, MAX_FONT_NUMBER> FONT_TABLE{DEFAULTFONT.data(), HEBREWFONT.data()};
  FARR_PTR FONT_PTR = DEFAULTFONT.data();
  std::uint16_t FONT_DIR = HORIZ_DIR;
  std::uint16_t FONT_SIZE = 1;
  std::uint16_t FONT_JUST_H = LEFTTEXT;
  std::uint16_t FONT_JUST_V = TOPTEXT;
  FILLPATTERNTYPE CURRENT_FILL_PATTERN{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::uint16_t CURRENT_LINE_PATTERN = 0xFFFF;
  std::int32_t CURRENT_LINE_COUNTER = 0;
  std::uint16_t ASPECT_X = 6, ASPECT_Y = 5;
  std::int16_t GRAPHRESULT = 0;
  std::int16_t WAS_MODE = 0;
};
extern Graph256State GRAPH256;
// Back to the state before any call (tests).
inline void ResetGraph256() {
  GRAPH256 = Graph256State{};
}

// ---- Mode, palette, state (video mode, colour registers, setters)
void INITGRAPH();
void RESTORECRTMODE();
void SET256PALETTE(WHOLE_PALETTE MY_PAL);  // by value: the callee works on its own copy
void SETBKCOLOR(std::uint8_t COL);
void SETCOLOR(std::uint8_t COL);
void SETWRITEMODE(std::uint16_t WMODE);
std::uint16_t GETWRITEMODE();
void SETFILLSTYLE(std::uint16_t PATTERN, std::uint16_t COLOR);
void SETLINESTYLE(std::uint16_t LINESTYLE, std::uint16_t PATTERN, std::uint16_t THICKNESS);
void SETTEXTSTYLE(std::uint16_t FONT, std::uint16_t DIRECTION, std::uint16_t CHARSIZE);
void SETTEXTJUSTIFY(std::uint16_t HORIZ, std::uint16_t VERT);
void CLEARSCREEN();
void CLEARVIEWPORT();
std::uint8_t GRAPHSYSTEM();

// ---- Pixels, lines, bars and rectangles
void PUTPIXEL(std::int16_t x, std::int16_t y, std::uint8_t colour);
void PUTLINEPIXEL(std::int16_t x, std::int16_t y);
void PUTFILLPIXEL(std::int16_t x, std::int16_t y);
std::uint8_t GETPIXEL(std::int16_t x, std::int16_t y);
void LINE(std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1);
void LINETO(std::int16_t x, std::int16_t y);
void DRAWPOLY(std::uint16_t n, const LOCATION* points);
void HORIZ_LINE(std::int16_t x, std::int16_t y, std::int16_t len);
void VERT_LINE(std::int16_t x, std::int16_t y, std::int16_t len);
void RECTANGLE(std::int16_t X0, std::int16_t Y0, std::int16_t X1, std::int16_t Y1);
void BAR(std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1);
void FILL_HORIZ_LINE(std::int16_t x, std::int16_t y, std::int16_t len);
void WSWAP(std::int16_t& a, std::int16_t& b);

// ---- Circles, ellipses and arcs
void ELLIPSE(std::int16_t X, std::int16_t Y, std::uint16_t RADIUS1, std::uint16_t RADIUS2);
void CIRCLE(std::int16_t X, std::int16_t Y, std::uint16_t RADIUS);
void ARC(std::int16_t X, std::int16_t Y, std::uint16_t RADIUS1, std::uint16_t RADIUS2,
         std::uint16_t ANGLE1, std::uint16_t ANGLENUM);

// ---- Text
void OUTTEXTXY(std::int16_t X, std::int16_t Y, const ANYSTR& TEXT);
void OUTLETTER(std::int16_t X, std::int16_t Y, std::uint8_t code);

// ---- Image save and restore. A block is: width word, height word, then the pixels row by row.
std::uint16_t IMAGESIZE(std::int16_t X0, std::int16_t Y0, std::int16_t X1, std::int16_t Y1);
void GETIMAGE(std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1, void* block);
void PUTIMAGE(std::int16_t x, std::int16_t y, const void* block, std::uint16_t mode);

}  // namespace milim
