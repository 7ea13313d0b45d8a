/*
 * Converts between RGBA pixels and the bytes of three picture formats, with IndexedImage as the
 * step between. Encode runs Quantise, which checks the size and picks palette colours, and then
 * the encoder of the format; Decode runs the matching decoder and then Render, which turns indices
 * back into colours. Both directions share one palette table, built at its first use. The encoders
 * check their image again because they can also be called directly. Input that does not fit is
 * refused with a PictureError before any picture is returned.
 */
#include "picture_codec.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "pictures/palette_table.h"

namespace milim::pic {

namespace {

// Words are stored low byte first, so 0x00FF appears in the file as FF 00 and 0x01FF as FF 01.
constexpr std::uint16_t SCREEN_TYPE = 0x00FF;
constexpr std::uint16_t VIEW_TYPE = 0x01FF;

// The caller must have checked that at + 1 is inside the file; nothing here does.
std::uint16_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Writes the low 16 bits, low byte first: a width of 320 (0x0140) becomes 40 01.
void PutWord(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

std::string Size(int w, int h) {
  return std::to_string(w) + "x" + std::to_string(h);
}

std::uint8_t Scale6To8(std::uint8_t level) {
  // Adding 31, about half of 63, rounds to the nearest level: 32 gives 8191 / 63 = 130, and the
  // ends 0 and 63 give exactly 0 and 255. A level above 63 would not fit the byte.
  return static_cast<std::uint8_t>((level * 255 + 31) / 63);
}

}  // namespace

const std::array<Rgba, 256>& ProgramColours() {
  // A local static is filled by the first call and shared by all later ones, so the reference
  // returned stays valid.
  static const std::array<Rgba, 256> colours = [] {
    std::array<Rgba, 256> out{};
    const WHOLE_PALETTE pal = BuildProgramPalette();
    for (std::size_t i = 0; i < pal.size(); ++i)
      out[i] = {Scale6To8(pal[i].R), Scale6To8(pal[i].G), Scale6To8(pal[i].B), 255};
    return out;
  }();
  return colours;
}

std::uint8_t NearestColour(Rgba c, int first, int last) {
  const auto& colours = ProgramColours();
  int best = first;
  // -1 means that no entry has been measured yet. The strict comparison below keeps the earlier
  // index when distances are equal.
  long bestDistance = -1;
  for (int i = first; i <= last; ++i) {
    const Rgba& p = colours[static_cast<std::size_t>(i)];
    const long dr = c.r - p.r, dg = c.g - p.g, db = c.b - p.b;
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return static_cast<std::uint8_t>(best);
}

// Used on the way in and on the way out. Because it limits a view to 320x200, EncodeView can store
// both sizes in 16 bits and DecodeView never allocates for a huge size read from a file.
void CheckSize(int width, int height, Format format) {
  switch (format) {
    case Format::Screen:
      if (width != SCREEN_WIDTH || height != SCREEN_HEIGHT)
        throw PictureError("a full-screen picture must be 320x200, this one is " +
                           Size(width, height));
      return;
    case Format::View:
      if (width < 1 || height < 1 || width > SCREEN_WIDTH || height > SCREEN_HEIGHT)
        throw PictureError("a view must be 1x1 to 320x200, this one is " + Size(width, height));
      return;
    case Format::Runs:
      if (width != RUN_ROW_WIDTH || height < 1 || height > RUN_MAX_ROWS)
        throw PictureError(
            "a run-coded picture must be 198 pixels wide and 1 to 199 rows high, "
            "this one is " +
            Size(width, height));
      return;
  }
}

IndexedImage Quantise(const RgbaImage& image, Format format) {
  CheckSize(image.width, image.height, format);
  int first = 0, last = 255;
  if (format == Format::View) first = 1;
  if (format == Format::Runs) last = 3;

  IndexedImage out(image.width, image.height);
  // Remembers the answer for each colour already met, so a repeated colour skips the search
  // through the palette. The key leaves alpha out because NearestColour ignores it too.
  std::unordered_map<std::uint32_t, std::uint8_t> seen;
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const Rgba c = image.pixels[i];
    // Alpha 127 is skipped and 128 is matched. Skipped pixels keep the 0 that IndexedImage was
    // filled with, on a screen as well.
    if (c.a < ALPHA_OPAQUE_FROM) continue;  // stays 0
    const std::uint32_t key = (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
    auto it = seen.find(key);
    if (it == seen.end()) it = seen.emplace(key, NearestColour(c, first, last)).first;
    out.pixels[i] = it->second;
  }
  return out;
}

RgbaImage Render(const IndexedImage& image, Format format) {
  const auto& colours = ProgramColours();
  RgbaImage out(image.width, image.height);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const std::uint8_t index = image.pixels[i];
    // The pixel keeps the default Rgba with alpha 0, which Quantise maps back to colour 0. On a
    // screen, index 0 is drawn as an opaque colour instead.
    if (index == 0 && format != Format::Screen) continue;  // transparent
    out.pixels[i] = colours[index];
  }
  return out;
}

std::vector<std::uint8_t> EncodeScreen(const IndexedImage& image) {
  CheckSize(image.width, image.height, Format::Screen);
  std::vector<std::uint8_t> out;
  // The type word and one byte for each pixel, 64002 bytes in all.
  out.reserve(2 + image.pixels.size());
  PutWord(out, SCREEN_TYPE);
  out.insert(out.end(), image.pixels.begin(), image.pixels.end());
  return out;
}

std::vector<std::uint8_t> EncodeView(const IndexedImage& image) {
  CheckSize(image.width, image.height, Format::View);
  std::vector<std::uint8_t> out;
  out.reserve(6 + image.pixels.size());
  PutWord(out, VIEW_TYPE);
  // The header takes 6 bytes, so a 16x8 view is FF 01 10 00 08 00 and then 128 indices, 134 bytes
  // in all.
  PutWord(out, static_cast<unsigned>(image.width));
  PutWord(out, static_cast<unsigned>(image.height));
  out.insert(out.end(), image.pixels.begin(), image.pixels.end());
  return out;
}

namespace {

// Calls emit(colour, length) for each run (length 1..64) the pixels need, in order.
template <class Emit>
void ForEachRun(const IndexedImage& image, Emit emit) {
  const auto& px = image.pixels;
  // Colour 0 after the last drawn pixel needs no runs: the area is already colour 0.
  std::size_t end = px.size();
  while (end > 0 && px[end - 1] == 0) --end;
  // The picture is treated as one long sequence, so a run may go on from the end of one row into
  // the next; DecodeRuns splits it there again.
  for (std::size_t i = 0; i < end;) {
    const std::uint8_t colour = px[i];
    std::size_t j = i;
    while (j < end && px[j] == colour) ++j;
    for (std::size_t left = j - i; left > 0;) {
      // A code has six bits for length - 1, so 64 is the longest run: 150 equal pixels become runs
      // of 64, 64 and 22.
      const std::size_t len = std::min<std::size_t>(left, 64);
      emit(colour, len);
      left -= len;
    }
    i = j;
  }
}

void CheckRunColours(const IndexedImage& image) {
  CheckSize(image.width, image.height, Format::Runs);
  // The colour has two bits in a run code, and 4 * 64 would already overflow the byte. The
  // position is counted from 0: index 400 is reported as (4,2).
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    if (image.pixels[i] > 3)
      throw PictureError("a run-coded picture has colours 0 to 3 only; pixel (" +
                         std::to_string(i % RUN_ROW_WIDTH) + "," +
                         std::to_string(i / RUN_ROW_WIDTH) + ") has colour " +
                         std::to_string(image.pixels[i]));
}

}  // namespace

std::size_t RunBytesNeeded(const IndexedImage& image) {
  CheckRunColours(image);
  std::size_t n = 1;  // the unused leading byte
  // Counts with the same walk that EncodeRuns writes with, so the two cannot disagree. A picture
  // all in colour 0 needs just the leading byte.
  ForEachRun(image, [&](std::uint8_t, std::size_t) { ++n; });
  return n;
}

std::vector<std::uint8_t> EncodeRuns(const IndexedImage& image) {
  const std::size_t needed = RunBytesNeeded(image);
  if (needed > RUN_MAX_BYTES)
    throw PictureError("the picture needs " + std::to_string(needed) +
                       " bytes of run codes, but the game reads at most " +
                       std::to_string(RUN_MAX_BYTES) + " (" +
                       std::to_string(needed - RUN_MAX_BYTES) +
                       " too many): use fewer colour changes along its rows");
  std::vector<std::uint8_t> out{0};
  ForEachRun(image, [&](std::uint8_t colour, std::size_t len) {
    // Colour 2 for 10 pixels is 2 * 64 + 9 = 137, which DecodeRuns takes apart as 137 / 64 = 2 and
    // 137 % 64 + 1 = 10.
    out.push_back(static_cast<std::uint8_t>(colour * 64 + (len - 1)));
  });
  // Zero bytes are runs of colour 0, which draw nothing.
  const std::size_t records = (out.size() + RUN_RECORD - 1) / RUN_RECORD;
  // Rounds up to whole records, so 130 bytes become 256. The limit checked above is itself 15
  // whole records, so padding cannot pass it.
  out.resize(records * RUN_RECORD, 0);
  return out;
}

IndexedImage DecodeScreen(std::span<const std::uint8_t> file) {
  const std::size_t need = 2 + std::size_t(SCREEN_WIDTH) * SCREEN_HEIGHT;
  // The length is tested first, because ReadWord would otherwise read past the end of a very short
  // file.
  if (file.size() < 2 || ReadWord(file, 0) != SCREEN_TYPE)
    throw PictureError("not a full-screen picture (it must begin with FF 00)");
  if (file.size() < need)
    throw PictureError("a full-screen picture has " + std::to_string(need) +
                       " bytes, this file only " + std::to_string(file.size()));
  IndexedImage out(SCREEN_WIDTH, SCREEN_HEIGHT);
  // Bytes after the last pixel are ignored.
  std::copy(file.begin() + 2, file.begin() + static_cast<std::ptrdiff_t>(need), out.pixels.begin());
  return out;
}

IndexedImage DecodeView(std::span<const std::uint8_t> file) {
  if (file.size() < 2 || ReadWord(file, 0) != VIEW_TYPE)
    throw PictureError("not a view (it must begin with FF 01)");
  if (file.size() < 6) throw PictureError("the view ends before its width and height");
  const int w = ReadWord(file, 2), h = ReadWord(file, 4);
  // Must come before the image is allocated, since the two words can hold anything from 0 to
  // 65535.
  CheckSize(w, h, Format::View);
  const std::size_t need = 6 + std::size_t(w) * h;
  if (file.size() < need)
    throw PictureError("a " + Size(w, h) + " view has " + std::to_string(need) +
                       " bytes, this file only " + std::to_string(file.size()));
  IndexedImage out(w, h);
  std::copy(file.begin() + 6, file.begin() + static_cast<std::ptrdiff_t>(need), out.pixels.begin());
  return out;
}

IndexedImage DecodeRuns(std::span<const std::uint8_t> file, std::vector<std::string>* notes) {
  // Rounds down to whole records: of 300 bytes 256 are used, and a file shorter than 128 bytes
  // gives an empty picture, not an error.
  std::size_t n = std::min<std::size_t>(file.size() / RUN_RECORD * RUN_RECORD, RUN_MAX_BYTES);
  if (notes && n < file.size())
    notes->push_back("only the first " + std::to_string(n) + " of its " +
                     std::to_string(file.size()) + " bytes are read (whole " +
                     std::to_string(RUN_RECORD) + "-byte records, at most " +
                     std::to_string(RUN_MAX_BYTES) + " bytes)");

  // The file stores no height, so the result has all 199 rows even when fewer were encoded; the
  // rest stay colour 0.
  IndexedImage out(RUN_ROW_WIDTH, RUN_MAX_ROWS);
  // Area coordinates as the game draws them: x 1..198, y from 1; rows past the area are lost.
  auto line = [&](int x1, int y, int x2, std::uint8_t colour) {
    // y may run on past the last row while codes remain; this test keeps those runs from writing
    // outside the image.
    if (y < 1 || y > RUN_MAX_ROWS) return;
    for (int x = x1; x <= x2; ++x)
      if (x >= 1 && x <= RUN_ROW_WIDTH) out.at(x - 1, y - 1) = colour;
  };
  int x = 1, y = 1;
  for (std::size_t pos = 1; pos < n; ++pos) {  // the first byte is not a run
    const std::uint8_t b = file[pos];
    const auto colour = static_cast<std::uint8_t>(b / 64);
    int len = b % 64 + 1;
    // The run reaches or passes the end of the row. At x = 190 with length 20, 9 pixels fill
    // columns 190 to 198 and len becomes 190 + 20 - 199 = 11, drawn from column 1 of the next row,
    // so x ends at 12. A run ending exactly at column 198 leaves len 0 and x at 1. As 64 is less
    // than a row, one split is enough.
    if (x + len > RUN_ROW_WIDTH) {
      if (colour != 0) line(x, y, RUN_ROW_WIDTH, colour);
      ++y;
      len = x + len - (RUN_ROW_WIDTH + 1);
      x = 1;
      if (colour != 0 && len > 0) line(1, y, len, colour);
    } else if (colour != 0) {
      line(x, y, x + len - 1, colour);
    }
    // Runs of colour 0 draw nothing but still move the position, which is how gaps are made.
    x += len;
  }
  return out;
}

std::vector<std::uint8_t> Encode(const RgbaImage& image, Format format) {
  // A wrong size is refused here, before any colour is matched.
  const IndexedImage indexed = Quantise(image, format);
  switch (format) {
    case Format::Screen:
      return EncodeScreen(indexed);
    case Format::View:
      return EncodeView(indexed);
    case Format::Runs:
      return EncodeRuns(indexed);
  }
  return {};
}

RgbaImage Decode(std::span<const std::uint8_t> file, Format format,
                 std::vector<std::string>* notes) {
  switch (format) {
    case Format::Screen:
      return Render(DecodeScreen(file), format);
    case Format::View:
      return Render(DecodeView(file), format);
    case Format::Runs:
      // Only this format can produce notes; the others leave the vector as it was.
      return Render(DecodeRuns(file, notes), format);
  }
  return {};
}

namespace {
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
bool EndsWith(const std::string& s, const std::string& tail) {
  // The size test must come first, or the subtraction would wrap round for a name shorter than the
  // tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

Format DetectFormat(std::span<const std::uint8_t> file, const std::string& name) {
  // A run-coded picture has no type word; its first byte may be anything.
  if (EndsWith(Lower(name), ".pic")) return Format::Runs;
  if (file.size() >= 2) {
    if (ReadWord(file, 0) == SCREEN_TYPE) return Format::Screen;
    if (ReadWord(file, 0) == VIEW_TYPE) return Format::View;
  }
  throw PictureError(name +
                     " is not a game picture: no FF 00 or FF 01 type word, and its name "
                     "does not end in .pic");
}

Format ParseFormat(std::string name) {
  name = Lower(name);
  // Removes one leading dot, so ".SCR" and "scr" both give Screen, while "..scr" is refused.
  if (!name.empty() && name[0] == '.') name.erase(0, 1);
  if (name == "scr") return Format::Screen;
  if (name == "vie") return Format::View;
  if (name == "pic") return Format::Runs;
  throw PictureError("unknown picture format '" + name + "' (scr, vie or pic)");
}

}  // namespace milim::pic
