/*
 * Reads palette indexes from a frame and compares them with the 8 by 8 glyph bitmaps of
 * HEBREWFONT. TextShown checks one known place and ink, while FindAllText tries each position on
 * the screen through ShownAsAWord, which works out the ink itself. FindText and TextMiddle build
 * on that search. Pixel does no range check, so callers keep coordinates inside the frame.
 */
#include "support/screen.h"

#include "graphics/graph256.h"
#include "platform/platform.h"

namespace milim::testing {

std::uint8_t Pixel(int x, int y, const std::uint8_t* frame) {
  if (frame == nullptr) frame = platform::FrameBuffer();
  return frame[y * platform::SCREEN_WIDTH + x];
}

int CountColour(int x0, int y0, int x1, int y1, std::uint8_t colour, const std::uint8_t* frame) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += Pixel(x, y, frame) == colour;
  return n;
}

std::vector<std::pair<int, int>> PixelsOf(std::uint8_t colour, int x0, int y0, int x1, int y1,
                                          const std::uint8_t* frame) {
  std::vector<std::pair<int, int>> out;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (Pixel(x, y, frame) == colour) out.emplace_back(x, y);
  return out;
}

bool TextShown(int x, int y, std::string_view text, std::uint8_t ink, const std::uint8_t* frame) {
  // The right end is exclusive: two characters at x = 100 cover columns 84 to 99.
  const int left = x - 8 * static_cast<int>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(text[i]);
    const int cx = left + 8 * static_cast<int>(i);
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b) {
        // A glyph is 8 bytes, one a row, with the lowest bit as the leftmost pixel. Row 3 of code
        // 65 is byte 523.
        const bool set = (HEBREWFONT[code * 8u + static_cast<unsigned>(r)] >> b) & 1;
        if (Pixel(cx + b, y + r, frame) != (set ? ink : 1)) return false;
      }
  }
  return true;
}

namespace {

// The vowel marks' colour: a mark may lie over a letter's ink.
constexpr std::uint8_t kMarkColour = 200;

bool GlyphBit(std::uint8_t code, int r, int b) {
  return (HEBREWFONT[code * 8u + static_cast<unsigned>(r)] >> b) & 1;
}

bool ShownAsAWord(int x, int y, std::string_view text, const std::uint8_t* frame) {
  const int n = static_cast<int>(text.size());
  const int left = x - 8 * n;
  // Hands f each cell pixel's glyph bit and colour, and stops at the first one f refuses.
  auto each = [&](auto&& f) {
    for (int i = 0; i < n; ++i) {
      const auto code = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
      for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b)
          if (!f(GlyphBit(code, r, b), Pixel(left + 8 * i + b, y + r, frame))) return false;
    }
    return true;
  };
  // The ink: the colour of the set bits that are not marks; the marks' own when all are (a
  // text drawn in the colour the marks left).
  int ink = -1;
  // Returning false merely ends the scan once an ink is found, so the result of each is not used.
  each([&](bool set, int p) {
    if (set && p != kMarkColour) ink = p;
    return ink < 0;
  });
  if (ink < 0) ink = kMarkColour;
  // Ink in the background colour would be invisible, so blank screen does not count as text.
  if (ink == 1) return false;
  const bool ink_is_marks = ink == kMarkColour;
  if (!each([&](bool set, int p) {
        if (set) return p == ink || p == kMarkColour;
        // With ordinary ink, an unset bit may show any other colour, so the background need not be
        // 1. With the marks' colour as ink, stray mark pixels between the strokes are allowed too.
        return ink_is_marks ? p == 1 || p == kMarkColour : p != ink;
      }))
    return false;
  // A whole word: no letter of its colour in the cells beside it (a cursor's frame may run down
  // one of their columns).
  auto letter_at = [&](int cell_left) {
    int columns = 0;
    for (int b = 0; b < 8; ++b) {
      const int cx = cell_left + b;
      // Columns off the screen are skipped, so a word touching either edge can still match.
      if (cx < 0 || cx >= platform::SCREEN_WIDTH) continue;
      for (int r = 0; r < 8; ++r)
        if (Pixel(cx, y + r, frame) == ink) {
          ++columns;
          break;
        }
    }
    // One inked column is taken for a cursor's frame; two or more count as a neighbouring letter.
    return columns > 1;
  };
  return !letter_at(left - 8) && !letter_at(x);
}

}  // namespace

std::vector<std::pair<int, int>> FindAllText(std::string_view text, const std::uint8_t* frame) {
  std::vector<std::pair<int, int>> places;
  const int width = 8 * static_cast<int>(text.size());
  for (int y = 0; y + 8 <= platform::SCREEN_HEIGHT; ++y)
    for (int x = width; x <= platform::SCREEN_WIDTH; ++x)
      if (ShownAsAWord(x, y, text, frame)) places.emplace_back(x, y);
  return places;
}

std::optional<std::pair<int, int>> FindText(std::string_view text, const std::uint8_t* frame) {
  const auto places = FindAllText(text, frame);
  if (places.empty()) return std::nullopt;
  return places.front();
}

std::pair<int, int> TextMiddle(std::string_view text, std::pair<int, int> place) {
  // Half of each 8-pixel cell: three letters at (100, 20) give (88, 24).
  return {place.first - 4 * static_cast<int>(text.size()), place.second + 4};
}

std::optional<std::pair<int, int>> TextMiddle(std::string_view text, const std::uint8_t* frame) {
  const auto at = FindText(text, frame);
  if (!at) return std::nullopt;
  return TextMiddle(text, *at);
}

std::vector<std::uint8_t> Snapshot() {
  return {platform::FrameBuffer(), platform::FrameBuffer() + platform::FRAME_BYTES};
}

}  // namespace milim::testing
