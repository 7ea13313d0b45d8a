// The game's three picture files and their conversion from and to RGBA images:
//   screen (.scr): type word FF 00, then 320x200 palette indices row by row;
//   view   (.vie): type word FF 01, width, height (16-bit little-endian), then the indices;
//                  colour 0 is the transparent colour;
//   runs   (.pic): one unused byte, then run codes b = 64 * colour + (length - 1) with colours
//                  0..3, laid out in rows 198 pixels wide; only whole 128-byte records count,
//                  at most 15 of them.
// Colours are matched to the program palette by the nearest colour.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace milim::pic {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;  // row by row from the top

  RgbaImage() = default;
  RgbaImage(int w, int h, Rgba fill = {}) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
  Rgba& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
  const Rgba& at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
  bool operator==(const RgbaImage&) const = default;
};

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // palette indices, row by row from the top

  IndexedImage() = default;
  IndexedImage(int w, int h, std::uint8_t fill = 0)
      : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
  std::uint8_t& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
  std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
  bool operator==(const IndexedImage&) const = default;
};

// A picture that does not fit a format, or a file that is not a picture of the format.
class PictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Format { Screen, View, Runs };

inline constexpr int SCREEN_WIDTH = 320;
inline constexpr int SCREEN_HEIGHT = 200;
inline constexpr int RUN_ROW_WIDTH = 198;               // columns 1..198 of the drawing area
inline constexpr int RUN_MAX_ROWS = 199;                // rows 1..199 of the drawing area
inline constexpr int RUN_RECORD = 128;                  // the game reads whole records only
inline constexpr int RUN_MAX_BYTES = 1920;              // 15 records
inline constexpr std::uint8_t ALPHA_OPAQUE_FROM = 128;  // alpha below this counts as transparent

// The program palette as 8-bit RGB, opaque (the 6-bit levels scaled to 0..255).
const std::array<Rgba, 256>& ProgramColours();

// The palette entry in first..last nearest to c (squared RGB distance; the lowest index wins
// a tie). Alpha is ignored.
std::uint8_t NearestColour(Rgba c, int first, int last);

// RGBA to palette indices for a format: transparent pixels become 0. Opaque pixels take the
// nearest colour the format can show: any of 0..255 on a screen, 1..255 in a view (so no
// opaque pixel, not even black, turns transparent), 0..3 in a run-coded picture (where 0 is the
// black of the drawing area). Throws PictureError when the size does not fit the format.
IndexedImage Quantise(const RgbaImage& image, Format format);

// Palette indices to RGBA. Colour 0 is transparent in views and run-coded pictures, black on
// a screen.
RgbaImage Render(const IndexedImage& image, Format format);

// Checks the size against the format's limits; throws PictureError with the reason.
void CheckSize(int width, int height, Format format);

std::vector<std::uint8_t> EncodeScreen(const IndexedImage& image);
std::vector<std::uint8_t> EncodeView(const IndexedImage& image);
// The runs of the picture, padded with zero bytes to whole records. Trailing colour-0 pixels
// need no runs. Throws PictureError when the runs need more than RUN_MAX_BYTES.
std::vector<std::uint8_t> EncodeRuns(const IndexedImage& image);
// Number of bytes (leading byte included, before padding) the runs of an image need.
std::size_t RunBytesNeeded(const IndexedImage& image);

IndexedImage DecodeScreen(std::span<const std::uint8_t> file);
IndexedImage DecodeView(std::span<const std::uint8_t> file);
// Lays the runs out as the intermission screen draws them, on a 198x199 area of colour 0.
// Reads what the game reads: whole records only, at most RUN_MAX_BYTES; the notes tell what
// the game would leave unread.
IndexedImage DecodeRuns(std::span<const std::uint8_t> file,
                        std::vector<std::string>* notes = nullptr);

// Whole conversions.
std::vector<std::uint8_t> Encode(const RgbaImage& image, Format format);
RgbaImage Decode(std::span<const std::uint8_t> file, Format format,
                 std::vector<std::string>* notes = nullptr);

// The format of a game picture file: .pic by its name, otherwise by its type word. Throws
// PictureError for anything else.
Format DetectFormat(std::span<const std::uint8_t> file, const std::string& name);

// "scr", "vie", "pic" (any case, with or without the dot) to a format; throws otherwise.
Format ParseFormat(std::string name);

}  // namespace milim::pic
