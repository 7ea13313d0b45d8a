// The picture formats: conversions from PNG and back, colour matching, transparency, the
// run-code layout and the limits of each format.
#include <gtest/gtest.h>

#include "picture_codec.h"
#include "png_io.h"

namespace milim::pic {
namespace {

Rgba Colour(int index) {
  return ProgramColours()[static_cast<std::size_t>(index)];
}
constexpr Rgba CLEAR{0, 0, 0, 0};

// PNG bytes -> game file -> PNG bytes -> image.
RgbaImage ThroughFormat(const RgbaImage& image, Format format) {
  const std::vector<std::uint8_t> png = WritePng(image);
  const std::vector<std::uint8_t> file = Encode(ReadPng(png), format);
  return ReadPng(WritePng(Decode(file, format)));
}

TEST(PictureRoundTrip, ScreenKeepsEveryPixel) {
  RgbaImage image(SCREEN_WIDTH, SCREEN_HEIGHT);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.at(x, y) = Colour((x * 7 + y * 13) % 256);
  image.at(0, 0) = Colour(0);  // black stays black on a screen
  EXPECT_EQ(ThroughFormat(image, Format::Screen), image);
}

TEST(PictureRoundTrip, ViewKeepsColoursAndTransparency) {
  RgbaImage image(5, 3, CLEAR);
  image.at(0, 0) = Colour(1);
  image.at(4, 0) = Colour(200);
  image.at(2, 1) = Colour(14);
  image.at(1, 2) = Colour(255);
  image.at(3, 2) = Colour(147);
  EXPECT_EQ(ThroughFormat(image, Format::View), image);
}

TEST(PictureRoundTrip, RunsKeepTheDrawingOnTheFullArea) {
  RgbaImage image(RUN_ROW_WIDTH, 4, CLEAR);
  for (int x = 150; x < RUN_ROW_WIDTH; ++x) image.at(x, 0) = Colour(2);  // runs on into row 1
  for (int x = 0; x < 20; ++x) image.at(x, 1) = Colour(2);
  for (int x = 0; x < 150; ++x) image.at(x, 2) = Colour(1);  // longer than one run code
  image.at(197, 3) = Colour(3);
  const RgbaImage back = ThroughFormat(image, Format::Runs);
  ASSERT_EQ(back.width, RUN_ROW_WIDTH);
  ASSERT_EQ(back.height, RUN_MAX_ROWS);  // the whole area the drawing is laid on
  for (int y = 0; y < back.height; ++y)
    for (int x = 0; x < back.width; ++x)
      ASSERT_EQ(back.at(x, y), y < image.height ? image.at(x, y) : CLEAR) << x << "," << y;
}

TEST(PictureCodec, ViewFileLayout) {
  IndexedImage image(3, 2);
  image.pixels = {1, 2, 3, 4, 5, 6};
  const std::vector<std::uint8_t> expected = {0xFF, 0x01, 3, 0, 2, 0, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(EncodeView(image), expected);
  EXPECT_EQ(DecodeView(expected), image);
}

TEST(PictureCodec, ScreenFileLayout) {
  IndexedImage image(SCREEN_WIDTH, SCREEN_HEIGHT);
  image.at(0, 0) = 9;
  image.at(319, 199) = 77;
  const std::vector<std::uint8_t> file = EncodeScreen(image);
  ASSERT_EQ(file.size(), 64002u);
  EXPECT_EQ(file[0], 0xFF);
  EXPECT_EQ(file[1], 0x00);
  EXPECT_EQ(file[2], 9);
  EXPECT_EQ(file[64001], 77);
}

TEST(NearestColour, MatchesTheClosestPaletteColourForEachFormat) {
  struct Case {
    Rgba in;
    Format format;
    int expected;
  } cases[] = {
      {{6, 4, 114, 255}, Format::Screen, 1},       // close to the background blue
      {{250, 250, 250, 255}, Format::Screen, 15},  // white: 15 and 255 tie, the lower wins
      {{0, 0, 0, 255}, Format::Screen, 0},         // black on a screen is colour 0
      {{0, 0, 0, 255}, Format::View, 20},          // ...but never the transparent 0 in a view
      {{150, 0, 205, 255}, Format::View, 200},
      {{200, 200, 200, 255}, Format::Runs, 3},  // only 0..3 in a run-coded picture
      {{10, 10, 10, 255}, Format::Runs, 0},
      {{0, 90, 10, 255}, Format::Runs, 2},
  };
  for (const Case& c : cases) {
    RgbaImage image(1, 1, c.in);
    if (c.format == Format::Screen) image = RgbaImage(SCREEN_WIDTH, SCREEN_HEIGHT, c.in);
    if (c.format == Format::Runs) image = RgbaImage(RUN_ROW_WIDTH, 1, c.in);
    EXPECT_EQ(Quantise(image, c.format).pixels[0], c.expected)
        << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b);
  }
}

TEST(NearestColour, EveryPaletteColourMapsToAnEntryOfTheSameColour) {
  for (int i = 0; i < 256; ++i) {
    const int got = NearestColour(Colour(i), 0, 255);
    EXPECT_LE(got, i);
    EXPECT_EQ(Colour(got), Colour(i)) << i;  // the same colour, or an earlier copy of it
  }
}

TEST(Transparency, AlphaDecidesBelowHalf) {
  RgbaImage image(4, 1);
  image.at(0, 0) = {255, 255, 255, 0};
  image.at(1, 0) = {255, 255, 255, 127};
  image.at(2, 0) = {255, 255, 255, 128};
  image.at(3, 0) = {255, 255, 255, 255};
  const IndexedImage view = Quantise(image, Format::View);
  EXPECT_EQ(view.pixels, (std::vector<std::uint8_t>{0, 0, 15, 15}));
}

TEST(Transparency, ColourZeroShowsAsTransparentExceptOnAScreen) {
  EXPECT_EQ(Render(IndexedImage(1, 1, 0), Format::View).pixels[0], CLEAR);
  EXPECT_EQ(Render(IndexedImage(1, 1, 0), Format::Runs).pixels[0], CLEAR);
  EXPECT_EQ(Render(IndexedImage(1, 1, 0), Format::Screen).pixels[0], (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(Quantise(RgbaImage(SCREEN_WIDTH, SCREEN_HEIGHT, CLEAR), Format::Screen).pixels[5], 0);
}

// A run stream: the unused first byte, the codes, zero padding to whole records.
std::vector<std::uint8_t> Runs(std::vector<std::uint8_t> codes, std::uint8_t first = 0) {
  codes.insert(codes.begin(), first);
  codes.resize((codes.size() + RUN_RECORD - 1) / RUN_RECORD * RUN_RECORD, 0);
  return codes;
}

// The columns (1-based) of colour c on row y (1-based).
std::vector<int> Columns(const IndexedImage& image, int y, int c) {
  std::vector<int> out;
  for (int x = 0; x < image.width; ++x)
    if (image.at(x, y - 1) == c) out.push_back(x + 1);
  return out;
}

std::vector<int> Span(int from, int to) {
  std::vector<int> out;
  for (int x = from; x <= to; ++x) out.push_back(x);
  return out;
}

TEST(RunLayout, CodeSevenFAtColumnOneDrawsSixtyFourPixelsOfColourOne) {
  const IndexedImage image = DecodeRuns(Runs({0x7F}));
  EXPECT_EQ(Columns(image, 1, 1), Span(1, 64));
  EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), 0),
            RUN_ROW_WIDTH * RUN_MAX_ROWS - 64);
}

TEST(RunLayout, CodeC5AtColumn193EndsTheRowExactly) {
  // Three empty runs of 64 bring x to 193; 0xC5 is six pixels of colour 3; the next run
  // starts at column 1 of row 2.
  const IndexedImage image = DecodeRuns(Runs({0x3F, 0x3F, 0x3F, 0xC5, 0x41}));
  EXPECT_EQ(Columns(image, 1, 3), Span(193, 198));
  EXPECT_EQ(Columns(image, 2, 1), Span(1, 2));
  EXPECT_EQ(Columns(image, 2, 3), std::vector<int>{});
}

TEST(RunLayout, RunsPassingColumn198GoOnAtColumnOneOfTheNextRow) {
  // 189 empty pixels, then 20 of colour 2: columns 190..198 of row 1, 1..11 of row 2; a
  // colour-0 run across the edge moves on the same way.
  const IndexedImage image =
      DecodeRuns(Runs({0x3F, 0x3F, 0x3C, 0x93, 0x3F, 0x3F, 0x3F, 0x3F, 0x40}));
  EXPECT_EQ(Columns(image, 1, 2), Span(190, 198));
  EXPECT_EQ(Columns(image, 2, 2), Span(1, 11));
  // Then 256 empty pixels from column 12 of row 2 end at column 69 of row 3.
  EXPECT_EQ(Columns(image, 3, 1), std::vector<int>{70});
}

TEST(RunLayout, FirstByteAndUnreadRecordsDrawNothing) {
  std::vector<std::uint8_t> file = Runs({0x40}, 0xFF);  // 0xFF would be 64 pixels of colour 3
  file.resize(300, 0);
  file[260] = 0xFF;  // in the third, incomplete record
  std::vector<std::string> notes;
  const IndexedImage image = DecodeRuns(file, &notes);
  EXPECT_EQ(Columns(image, 1, 1), std::vector<int>{1});
  EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), 3), 0);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("256 of its 300"), std::string::npos) << notes[0];
}

TEST(RunLayout, NothingPastFifteenRecordsIsRead) {
  std::vector<std::uint8_t> file(RUN_MAX_BYTES + RUN_RECORD, 0);
  file[RUN_MAX_BYTES - 1] = 0x7F;  // the last code the game reads
  file[RUN_MAX_BYTES] = 0xBF;      // the first one it does not
  const IndexedImage image = DecodeRuns(file);
  EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), 1), 64);
  EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), 2), 0);
}

TEST(RunEncoding, WritesFewestCodesInWholeRecords) {
  IndexedImage image(RUN_ROW_WIDTH, 3);
  for (int x = 0; x < 130; ++x) image.at(x, 0) = 1;  // 64 + 64 + 2
  image.at(5, 1) = 3;
  const std::vector<std::uint8_t> file = EncodeRuns(image);
  ASSERT_EQ(file.size(), 128u);
  const std::vector<std::uint8_t> head(file.begin(), file.begin() + 7);
  // 130 of colour 1, then 68 + 5 empty pixels, one of colour 3; nothing for the empty rest.
  EXPECT_EQ(head, (std::vector<std::uint8_t>{0, 0x7F, 0x7F, 0x41, 0x3F, 0x08, 0xC0}));
  EXPECT_TRUE(std::all_of(file.begin() + 7, file.end(), [](auto b) { return b == 0; }));
  IndexedImage full(RUN_ROW_WIDTH, RUN_MAX_ROWS);
  std::copy(image.pixels.begin(), image.pixels.end(), full.pixels.begin());
  EXPECT_EQ(DecodeRuns(file), full);
}

TEST(RunEncoding, BudgetIsNineteenHundredAndTwentyBytes) {
  // Alternating colours need one code per pixel: 1919 pixels fill the budget exactly.
  IndexedImage image(RUN_ROW_WIDTH, 10);
  for (std::size_t i = 0; i < 1919; ++i) image.pixels[i] = static_cast<std::uint8_t>(1 + i % 2);
  EXPECT_EQ(EncodeRuns(image).size(), std::size_t(RUN_MAX_BYTES));
  image.pixels[1919] = 2;
  try {
    EncodeRuns(image);
    FAIL() << "a picture over the run budget was accepted";
  } catch (const PictureError& e) {
    EXPECT_NE(std::string(e.what()).find("1921"), std::string::npos) << e.what();
  }
}

TEST(FormatLimits, SizesOutsideAFormatAreRefused) {
  struct Case {
    int w, h;
    Format format;
  } refused[] = {
      {319, 200, Format::Screen}, {320, 201, Format::Screen}, {0, 5, Format::View},
      {321, 1, Format::View},     {1, 201, Format::View},     {197, 10, Format::Runs},
      {199, 10, Format::Runs},    {198, 200, Format::Runs},
  };
  for (const Case& c : refused)
    EXPECT_THROW(Encode(RgbaImage(c.w, c.h), c.format), PictureError) << c.w << "x" << c.h;
  EXPECT_NO_THROW(Encode(RgbaImage(320, 200), Format::View));
  EXPECT_NO_THROW(Encode(RgbaImage(198, 199), Format::Runs));
}

TEST(FormatLimits, DamagedFilesAreRefused) {
  std::vector<std::uint8_t> screen(64001, 0);
  screen[0] = 0xFF;
  EXPECT_THROW(DecodeScreen(screen), PictureError);  // one byte short
  const std::vector<std::uint8_t> shortView = {0xFF, 0x01, 3, 0, 2, 0, 1, 2, 3, 4, 5};
  EXPECT_THROW(DecodeView(shortView), PictureError);
  const std::vector<std::uint8_t> wideView = {0xFF, 0x01, 0x41, 0x01, 1, 0, 0};  // 321 wide
  EXPECT_THROW(DecodeView(wideView), PictureError);
  EXPECT_THROW(DecodeView(std::vector<std::uint8_t>{0xFF, 0x00, 1, 0, 1, 0, 7}), PictureError);
  EXPECT_THROW(DetectFormat(std::vector<std::uint8_t>{0xE0, 0x00}, "x.scr"), PictureError);
  EXPECT_EQ(DetectFormat(std::vector<std::uint8_t>{0xFF, 0x01}, "fl11.PIC"), Format::Runs);
  EXPECT_THROW(ReadPng(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 1, 2, 3}), PictureError);
}

}  // namespace
}  // namespace milim::pic
