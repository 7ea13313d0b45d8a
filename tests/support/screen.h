// Looking at the frame buffer (or a copy of one): pixels, colours in a rectangle, and text cells
// drawn in the Hebrew font, found where they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace milim::testing {

// `frame` is 64000 bytes, row by row; null means the live frame buffer.
std::uint8_t Pixel(int x, int y, const std::uint8_t* frame = nullptr);
// The pixels of `colour` inside the rectangle (both corners included).
int CountColour(int x0, int y0, int x1, int y1, std::uint8_t colour,
                const std::uint8_t* frame = nullptr);
// The same as (x, y) pairs in reading order.
std::vector<std::pair<int, int>> PixelsOf(std::uint8_t colour, int x0, int y0, int x1, int y1,
                                          const std::uint8_t* frame = nullptr);
// Whether `text`, placed by its right end x and top row y, shows in the Hebrew font: ink pixels
// in `ink`, the rest of each cell in the background colour 1.
bool TextShown(int x, int y, std::string_view text, std::uint8_t ink,
               const std::uint8_t* frame = nullptr);
// Where `text` shows as a whole word in the Hebrew font in one colour, whatever it is: its ink
// pixels of that colour (or of the vowel marks' drawn over them), the rest of its cells and the
// cells just beside it of none of that colour. Each place is the text's right end and top row,
// in reading order, top to bottom and left to right.
std::vector<std::pair<int, int>> FindAllText(std::string_view text,
                                             const std::uint8_t* frame = nullptr);
// The first of them; none when it is nowhere.
std::optional<std::pair<int, int>> FindText(std::string_view text,
                                            const std::uint8_t* frame = nullptr);
// The middle of the text's cells at a place of it, where a finger taps it.
std::pair<int, int> TextMiddle(std::string_view text, std::pair<int, int> place);
// The middle of its first place; none when it is nowhere.
std::optional<std::pair<int, int>> TextMiddle(std::string_view text,
                                              const std::uint8_t* frame = nullptr);

// A copy of the live frame buffer.
std::vector<std::uint8_t> Snapshot();

}  // namespace milim::testing
