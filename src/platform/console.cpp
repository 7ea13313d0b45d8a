// The run time's console: text on standard error and, in the graphics mode, on the screen at
// the console's text cursor; line input from the keyboard.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/machine.h"
#include "platform/platform.h"

namespace milim::platform {

namespace {

constexpr int COLUMNS = 40;
constexpr int ROWS = 25;
constexpr int CELL = 8;
constexpr std::uint8_t TEXT_COLOR = 7;  // the console's default light grey on black

// Kept as a pointer, not copied, so the glyph table must outlive its use here. While it is null
// nothing is drawn.
const std::uint8_t* g_font = nullptr;

void ScrollUp() {
  std::uint8_t* fb = FrameBuffer();
  const std::size_t row_bytes = std::size_t{SCREEN_WIDTH} * CELL;
  // Source and destination overlap, so this has to be memmove; the bottom text row is then blanked
  // to colour 0.
  std::memmove(fb, fb + row_bytes, FRAME_BYTES - row_bytes);
  std::memset(fb + FRAME_BYTES - row_bytes, 0, row_bytes);
}

// Moves down only and leaves the column alone; callers set it to 0 themselves. At the last row the
// picture scrolls instead, so the row stays below ROWS.
void NewLine(VideoState& v) {
  if (++v.cursor_row == ROWS) {
    ScrollUp();
    v.cursor_row = ROWS - 1;
  }
}

void DrawGlyph(const VideoState& v, std::uint8_t c) {
  std::uint8_t* fb = FrameBuffer();
  const std::uint8_t* glyph = g_font + std::size_t{c} * CELL;
  for (int r = 0; r < CELL; ++r) {
    std::uint8_t* px = fb + (v.cursor_row * CELL + r) * SCREEN_WIDTH + v.cursor_col * CELL;
    // The top bit is the leftmost pixel: 0x81 lights px[0] and px[7]. Clear bits write 0, so a
    // glyph fully replaces what the cell held.
    for (int b = 0; b < CELL; ++b) px[b] = (glyph[r] & (0x80 >> b)) ? TEXT_COLOR : 0;
  }
}

void ScreenPut(std::uint8_t c) {
  VideoState& v = machine().video;
  if (v.mode != MODE_GRAPHICS_13H || g_font == nullptr) return;
  switch (c) {
    case '\r':
      v.cursor_col = 0;
      return;
    case '\n':
      NewLine(v);
      return;
    case '\b':
      if (v.cursor_col > 0) --v.cursor_col;
      return;
    case 7:
      return;
    default:
      DrawGlyph(v, c);
      // Wraps as soon as the last column is filled, so a text of exactly 40 characters followed by
      // "\r\n" leaves an empty row below it.
      if (++v.cursor_col == COLUMNS) {
        v.cursor_col = 0;
        NewLine(v);
      }
  }
}

void ScreenWrite(std::string_view text) {
  for (char c : text) ScreenPut(static_cast<std::uint8_t>(c));
}

// Standard error gets UTF-8: the Hebrew letters of code page 862 become U+05D0..U+05EA.
void ErrorWrite(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (c < 0x80) {
      out += ch;
    } else if (c <= 0x9A) {
      // 80h gives U+05D0, sent as D7 90. The whole range lies below U+0800, so two bytes are
      // enough.
      const unsigned cp = 0x05D0 + (c - 0x80);
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += '?';
    }
  }
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void SetConsoleFont(const std::uint8_t* glyphs2048) {
  g_font = glyphs2048;
}

void ConsoleWrite(std::string_view text) {
  ErrorWrite(text);
  ScreenWrite(text);
}

void ConsoleWriteLn(std::string_view text) {
  ErrorWrite(std::string(text) + "\n");
  ScreenWrite(text);
  ScreenWrite("\r\n");
}

// DrawGlyph takes its place from the cursor, so the cursor is borrowed and put back. Text past 40
// columns is dropped, a shorter text leaves the rest of the row as it was, and a byte below 32
// skips its cell.
void ConsoleShowLine(int row, std::string_view text) {
  VideoState& v = machine().video;
  if (row < 0 || row >= ROWS) return;
  const int saved_row = v.cursor_row;
  const int saved_col = v.cursor_col;
  v.cursor_row = row;
  v.cursor_col = 0;
  for (std::size_t i = 0; i < text.size() && i < COLUMNS; ++i) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    if (v.mode == MODE_GRAPHICS_13H && g_font != nullptr && c >= 32) DrawGlyph(v, c);
    ++v.cursor_col;
  }
  v.cursor_row = saved_row;
  v.cursor_col = saved_col;
}

std::string ConsoleReadLn() {
  std::string line;
  for (;;) {
    const std::uint8_t c = ReadKey();
    if (c == 13) break;
    if (c == 0) {
      ReadKey();  // an extended key carries no character
    } else if (c == 8) {
      if (!line.empty()) {
        line.pop_back();
        // '\b' only moves the cursor, so a space is drawn over the character before stepping back
        // again.
        ScreenWrite("\b \b");
      }
    } else if (c >= 32 && line.size() < 255) {
      line += static_cast<char>(c);
      ScreenPut(c);
    }
  }
  ScreenWrite("\r\n");
  return line;
}

}  // namespace milim::platform
