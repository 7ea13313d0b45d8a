// Image blocks: size, save and put back with clipping and put modes.
#include <vector>

#include "graphics/screen_fixture.h"

namespace milim::testing {
namespace {

using ImagesTest = ScreenTest;

// The header is two little-endian words, width then height, followed by w * h pixels. The vector
// is filled with `value` first, so the header bytes must be written afterwards: Block(10, 10, 9)
// is 104 bytes beginning 10, 0, 10, 0.
std::vector<std::uint8_t> Block(int w, int h, std::uint8_t value) {
  std::vector<std::uint8_t> b(static_cast<std::size_t>(w * h + 4), value);
  b[0] = static_cast<std::uint8_t>(w & 0xFF);
  b[1] = static_cast<std::uint8_t>(w >> 8);
  b[2] = static_cast<std::uint8_t>(h & 0xFF);
  b[3] = static_cast<std::uint8_t>(h >> 8);
  return b;
}

// Cut to a byte, the sum steps by 7 from column to column and by 193 from row to row (320 * 7 + 1
// = 2241, modulo 256), so a copy taken one column or row off does not match.
void Pattern() {
  for (int i = 0; i < platform::FRAME_BYTES; ++i)
    platform::FrameBuffer()[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
}

TEST_F(ImagesTest, ImageSize) {
  struct Case {
    std::int16_t x0, y0, x1, y1;
    std::uint16_t size;
  };
  // Both corners are inclusive and may come in either order: 20,5 to 10,1 is 11 columns by 5 rows,
  // 55 pixels plus 4 header bytes. The last case needs 81924 bytes, which wraps to 16388.
  for (const Case& c :
       {Case{0, 0, 319, 199, 64004}, Case{10, 10, 10, 10, 5}, Case{20, 5, 10, 1, 59},
        Case{10, 1, 20, 5, 59},
        Case{0, 0, 319, 255, static_cast<std::uint16_t>(320 * 256 + 4)}})  // 16 bits
    EXPECT_EQ(IMAGESIZE(c.x0, c.y0, c.x1, c.y1), c.size) << c.x1 << "," << c.y1;
}

TEST_F(ImagesTest, GetImageStoresWidthHeightAndRows) {
  Pattern();
  std::vector<std::uint8_t> block(IMAGESIZE(5, 7, 8, 8));
  GETIMAGE(5, 7, 8, 8, block.data());
  EXPECT_EQ(block[0] | block[1] << 8, 4);
  EXPECT_EQ(block[2] | block[3] << 8, 2);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(block[static_cast<std::size_t>(4 + r * 4 + c)], At(5 + c, 7 + r));
}

TEST_F(ImagesTest, PutBackInCopyModeRestoresAndXorClears) {
  Pattern();
  const auto before = Snapshot();
  std::vector<std::uint8_t> block(IMAGESIZE(0, 0, 319, 199));
  GETIMAGE(0, 0, 319, 199, block.data());
  PUTIMAGE(0, 0, block.data(), NORMAL_PUT);
  EXPECT_EQ(Snapshot(), before);
  std::vector<std::uint8_t> part(IMAGESIZE(30, 40, 59, 49));
  GETIMAGE(30, 40, 59, 49, part.data());
  PUTIMAGE(30, 40, part.data(), XOR_PUT);
  // A byte XORed with itself is 0, so the whole part must read as zero, while the pixels just left
  // and right of it keep their pattern bytes.
  const PointSet nonzero = Changed(0);
  for (int y = 40; y <= 49; ++y)
    for (int x = 30; x <= 59; ++x) EXPECT_EQ(nonzero.count({x, y}), 0u);
  EXPECT_EQ(At(29, 40), before[40 * 320 + 29]);
  EXPECT_EQ(At(60, 49), before[49 * 320 + 60]);
}

TEST_F(ImagesTest, PutImageIsNotCutButLeftOutWhenItDoesNotFit) {
  struct Case {
    std::int16_t x, y;
    std::size_t pixels;
  };
  const auto block = Block(10, 10, 9);
  // The sides and the bottom differ. At width 10, x = 310 ends at column 319 and fits, but 311
  // draws nothing at all. A block running past the bottom loses just its lower rows: y = 195
  // leaves 5 rows of 10 pixels.
  for (const Case& c : {Case{311, 0, 0}, Case{310, 0, 100}, Case{-1, 0, 0}, Case{0, -1, 0},
                        Case{0, 200, 0}, Case{0, 195, 50}, Case{0, 190, 100}}) {
    Fill(0);
    PUTIMAGE(c.x, c.y, block.data(), NORMAL_PUT);
    EXPECT_EQ(Changed().size(), c.pixels) << c.x << "," << c.y;
  }
  Fill(0);
  PUTIMAGE(310, 0, block.data(), NORMAL_PUT);
  EXPECT_EQ(At(310, 0), 9);
  EXPECT_EQ(At(319, 9), 9);
}

TEST_F(ImagesTest, PutModesCombineEachImageByte) {
  struct Case {
    std::uint16_t mode;
    std::uint8_t image, screen, expected;
  };
  // NOT_PUT ignores the screen: 0Fh becomes F0h whatever lies under it. GAME_PUT copies the image
  // byte unless it is 0, and then F0h stays.
  for (const Case& c : {Case{NORMAL_PUT, 0x3C, 0xF0, 0x3C}, Case{XOR_PUT, 0x3C, 0xF0, 0xCC},
                        Case{OR_PUT, 0x3C, 0xF0, 0xFC}, Case{AND_PUT, 0x3C, 0xF0, 0x30},
                        Case{NOT_PUT, 0x0F, 0x55, 0xF0}, Case{GAME_PUT, 0x3C, 0xF0, 0x3C},
                        Case{GAME_PUT, 0x00, 0xF0, 0xF0},
                        Case{0x0100 | XOR_PUT, 0x3C, 0xF0, 0xCC}}) {  // only the low byte counts
    Fill(c.screen);
    const auto block = Block(3, 2, c.image);
    PUTIMAGE(4, 4, block.data(), c.mode);
    EXPECT_EQ(At(4, 4), c.expected) << "mode " << c.mode;
    EXPECT_EQ(At(6, 5), c.expected) << "mode " << c.mode;
    EXPECT_EQ(At(7, 5), c.screen);
  }
}

TEST_F(ImagesTest, EveryModeCombinesEachByteOfAWideRow) {
  // 21 bytes a row: whole eight-byte words and a tail, zeros and high bytes among them.
  constexpr int kW = 21;
  auto block = Block(kW, 2, 0);
  for (int i = 0; i < kW * 2; ++i)
    block[static_cast<std::size_t>(4 + i)] =
        static_cast<std::uint8_t>(i % 3 == 0 ? 0 : i * 37 + 0x80);
  const auto screen_byte = [](int i) { return static_cast<std::uint8_t>(i * 11 + 5); };
  for (const std::uint16_t mode : {NORMAL_PUT, XOR_PUT, OR_PUT, AND_PUT, NOT_PUT, GAME_PUT}) {
    // The screen is laid down again for each mode because the previous put changed it. The row
    // starts at an offset that is not a multiple of eight.
    for (int i = 0; i < kW * 2; ++i) Frame()[(50 + i / kW) * 320 + 3 + i % kW] = screen_byte(i);
    PUTIMAGE(3, 50, block.data(), mode);
    for (int i = 0; i < kW * 2; ++i) {
      const std::uint8_t p = screen_byte(i);
      const std::uint8_t c = block[static_cast<std::size_t>(4 + i)];
      const std::uint8_t expected[] = {c,
                                       static_cast<std::uint8_t>(p ^ c),
                                       static_cast<std::uint8_t>(p | c),
                                       static_cast<std::uint8_t>(p & c),
                                       static_cast<std::uint8_t>(~c),
                                       c == 0 ? p : c};
      // The mode itself is the index, so the order of `expected` must follow the numeric values of
      // the put modes.
      EXPECT_EQ(At(3 + i % kW, 50 + i / kW), expected[mode]) << "mode " << mode << " byte " << i;
    }
  }
}

TEST_F(ImagesTest, GamePutKeepsTheScreenUnderColourZero) {
  Fill(8);
  auto block = Block(4, 1, 0);
  block[4 + 1] = 5;
  block[4 + 3] = 6;
  SETWRITEMODE(XOR_PUT);  // the put mode does not depend on the write mode
  PUTIMAGE(100, 10, block.data(), GAME_PUT);
  // If the XOR write mode leaked in, the second pixel would be 5 ^ 8 = 13 instead of 5.
  const std::uint8_t expected[] = {8, 5, 8, 6};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(At(100 + i, 10), expected[i]);
}

TEST_F(ImagesTest, GetImageOffTheScreenReadsZerosAndReversedCornersGiveAnEmptyBlock) {
  Fill(4);
  std::vector<std::uint8_t> block(IMAGESIZE(-2, 0, 1, 0));
  GETIMAGE(-2, 0, 1, 0, block.data());
  EXPECT_EQ(block, (std::vector<std::uint8_t>{4, 0, 1, 0, 0, 0, 4, 4}));
  // IMAGESIZE accepts the reversed corners and answers 4 * 4 + 4 = 20, but GETIMAGE stores width 0
  // and height 0. The EEh filler shows that the header really is written.
  std::vector<std::uint8_t> reversed(IMAGESIZE(5, 5, 2, 2), 0xEE);
  GETIMAGE(5, 5, 2, 2, reversed.data());
  EXPECT_EQ(reversed[0] | reversed[1] << 8 | reversed[2] << 16 | reversed[3] << 24, 0);
}

}  // namespace
}  // namespace milim::testing
