// The drawing operations beside plain memory operations on the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "graphics/graph256.h"
#include "platform/platform.h"
#include "ratio.h"

namespace milim {
namespace {

// Times drawing operations on the frame buffer and, for comparison, plain memory writes that cover
// the same bytes. Drawing benchmarks start from reset program state and repeat one call, while the
// baselines fill, copy or store straight into the buffer. For lines and ellipses the baseline's
// bytes are found by drawing the shape once and collecting the offsets it changed. MILIM_RATIO
// pairs each operation with its baseline by name, so the two must stay matched in area and
// coordinates.
std::uint8_t* Frame() {
  return platform::FrameBuffer();
}

void FreshScreen() {
  platform::ResetProgramState();
}

// Offsets of the bytes an operation changes when drawn once on a cleared screen.
template <typename Draw>
std::vector<int> TouchedBy(Draw draw) {
  // The scan takes any nonzero byte as touched, so it relies on the reset leaving the frame all
  // zero and on the draw using a nonzero colour. Offsets come out in ascending order.
  FreshScreen();
  draw();
  std::vector<int> offsets;
  for (int i = 0; i < platform::FRAME_BYTES; ++i)
    if (Frame()[i] != 0) offsets.push_back(i);
  FreshScreen();
  return offsets;
}

// ---- baselines

void BM_Memset64000(benchmark::State& state) {
  std::uint8_t colour = 0;
  for (auto _ : state) {
    std::memset(Frame(), ++colour, platform::FRAME_BYTES);
    // Makes the compiler treat the frame as read here, so the stores of a pass can't be dropped as
    // overwritten by the next.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * platform::FRAME_BYTES);
}
BENCHMARK(BM_Memset64000);

void BM_Memcpy64000(benchmark::State& state) {
  std::vector<std::uint8_t> source(platform::FRAME_BYTES, 7);
  for (auto _ : state) {
    std::memcpy(Frame(), source.data(), platform::FRAME_BYTES);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * platform::FRAME_BYTES);
}
BENCHMARK(BM_Memcpy64000);

// Stores one colour into each of the given bytes, as a plain loop.
void StoreBytes(benchmark::State& state, const std::vector<int>& offsets) {
  std::uint8_t colour = 0;
  for (auto _ : state) {
    ++colour;
    std::uint8_t* fb = Frame();
    // Walks the offsets in memory order, whatever order the drawing routine visits its pixels in.
    for (const int off : offsets) fb[off] = colour;
    benchmark::ClobberMemory();
  }
}

// ---- screen clearing and bars

void BM_CLEARVIEWPORT(benchmark::State& state) {
  FreshScreen();
  std::uint8_t colour = 0;
  for (auto _ : state) {
    SETBKCOLOR(++colour);
    CLEARVIEWPORT();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CLEARVIEWPORT);
MILIM_RATIO(BM_CLEARVIEWPORT, BM_Memset64000);

void BM_BAR_FullScreenSolid(benchmark::State& state) {
  FreshScreen();
  std::uint8_t colour = 0;
  for (auto _ : state) {
    SETFILLSTYLE(SOLIDFILL, ++colour);
    BAR(0, 0, MAXX, MAXY);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BAR_FullScreenSolid);
MILIM_RATIO(BM_BAR_FullScreenSolid, BM_Memset64000);

// ---- images

void PutImage(benchmark::State& state, std::uint16_t mode) {
  FreshScreen();
  std::vector<std::uint8_t> block(IMAGESIZE(0, 0, MAXX, MAXY));
  // The pattern must be on screen before GETIMAGE captures it. Bytes repeat every 256, so offset
  // 320 holds 64.
  for (int i = 0; i < platform::FRAME_BYTES; ++i) Frame()[i] = static_cast<std::uint8_t>(i);
  GETIMAGE(0, 0, MAXX, MAXY, block.data());
  for (auto _ : state) {
    // The screen isn't reset between passes, so a mode that combines with what is there works on
    // the previous pass's result.
    PUTIMAGE(0, 0, block.data(), mode);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * platform::FRAME_BYTES);
}

void BM_PUTIMAGE_Copy(benchmark::State& state) {
  PutImage(state, NORMAL_PUT);
}
BENCHMARK(BM_PUTIMAGE_Copy);
MILIM_RATIO(BM_PUTIMAGE_Copy, BM_Memcpy64000);

void BM_PUTIMAGE_Xor(benchmark::State& state) {
  PutImage(state, XOR_PUT);
}
BENCHMARK(BM_PUTIMAGE_Xor);
MILIM_RATIO(BM_PUTIMAGE_Xor, BM_Memcpy64000);

// ---- text

const ANYSTR kLine = "The quick brown fox jumps over";  // 30 characters

void DrawTextLine() {
  SETTEXTSTYLE(HEBREW_FONT, HORIZ_DIR, 1);
  SETTEXTJUSTIFY(RIGHTTEXT, TOPTEXT);
  SETBKCOLOR(1);
  OUTTEXTXY(280, 100, kLine);
}

void BM_OUTTEXTXY_30Chars(benchmark::State& state) {
  FreshScreen();
  // Sets the text style, justification and background once, outside the timed loop, which then
  // repeats only the OUTTEXTXY call.
  DrawTextLine();
  for (auto _ : state) {
    OUTTEXTXY(280, 100, kLine);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OUTTEXTXY_30Chars);
// The macro turns both names into strings, so the baseline can be defined further down.
MILIM_RATIO(BM_OUTTEXTXY_30Chars, BM_MemsetTextCells);

// The 30 cells of the line: 8 rows of 240 bytes.
void BM_MemsetTextCells(benchmark::State& state) {
  std::uint8_t colour = 0;
  for (auto _ : state) {
    ++colour;
    // Right-justified at x = 280, 30 cells of 8 pixels start at 280 - 240 = 40. Row 0 therefore
    // begins at 100 * 320 + 40 = 32040.
    for (int row = 0; row < 8; ++row) std::memset(Frame() + (100 + row) * 320 + 40, colour, 240);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemsetTextCells);

// ---- lines and ellipses

void BM_LINE_Diagonal(benchmark::State& state) {
  FreshScreen();
  for (auto _ : state) {
    LINE(0, 0, 319, 199);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LINE_Diagonal);
MILIM_RATIO(BM_LINE_Diagonal, BM_StoreLinePixels);

void BM_StoreLinePixels(benchmark::State& state) {
  // The offsets are gathered before StoreBytes starts its loop, so finding them isn't timed.
  StoreBytes(state, TouchedBy([] { LINE(0, 0, 319, 199); }));
}
BENCHMARK(BM_StoreLinePixels);

void BM_ELLIPSE(benchmark::State& state) {
  FreshScreen();
  for (auto _ : state) {
    ELLIPSE(160, 100, 150, 90);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ELLIPSE);
MILIM_RATIO(BM_ELLIPSE, BM_StoreEllipsePixels);

void BM_StoreEllipsePixels(benchmark::State& state) {
  // These arguments must equal those in BM_ELLIPSE, or the ratio compares different sets of
  // pixels.
  StoreBytes(state, TouchedBy([] { ELLIPSE(160, 100, 150, 90); }));
}
BENCHMARK(BM_StoreEllipsePixels);

}  // namespace
}  // namespace milim
