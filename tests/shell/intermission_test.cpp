#include "shell/intermission.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "graphics/graph256.h"
#include "pictures/use256.h"
#include "platform/cp862.h"
#include "platform/platform.h"
#include "shell/tvartyp.h"
#include "support/files.h"
#include "support/fresh_machine.h"
#include "support/screen.h"

namespace milim {
namespace {

using testing::FreshDataDir;
using testing::FreshMachine;
using testing::SeedNextRandom;
using testing::TestBackend;
using Screen = std::vector<std::uint8_t>;

constexpr int FIG_X0 = 64, FIG_Y0 = 48, FIG_W = 74, FIG_H = 62;

Screen Snapshot() {
  const std::uint8_t* fb = platform::FrameBuffer();
  return {fb, fb + platform::FRAME_BYTES};
}

// Run-coded drawings of 15 records whose runs never use colour 0, so that every pixel of the
// drawn area is set and the figure of drawing 12 has no transparent pixel.
void WritePictures(const std::filesystem::path& dir) {
  std::uint32_t state = 7;
  for (const char* name : {"fl11.pic", "fl12.pic"}) {
    std::ofstream out(dir / name, std::ios::binary);
    for (int i = 0; i < PIC_RECORD * PIC_MAX_RECORDS; ++i) {
      state = state * 1103515245u + 12345u;
      const std::uint8_t colour = 1 + (state >> 16) % 3;
      const std::uint8_t len = (state >> 20) % 64;
      out.put(static_cast<char>(colour * 64 + len));
    }
  }
}

struct IntermissionTest : ::testing::Test {
  IntermissionTest() : backend(FreshMachine()) {
    dir = FreshDataDir();
    WritePictures(dir);
    TVARTYP.IPTM = 2;
  }

  // What the screen shows once drawing n and its prompt are up, before any animation.
  Screen Reference(int n, std::uint8_t prompt_colour) {
    const Screen saved = Snapshot();
    const Graph256State state = GRAPH256;
    SETFILLSTYLE(SOLIDFILL, 0);
    BAR(1, 1, 199, 199);
    DRAWPICRUNS(READPICFILE("fl" + std::to_string(n) + ".pic"));
    SETCOLOR(prompt_colour);
    OUTTEXTXY(250, 190, ANYSTR("ךשמהל שקמ לע שקה"_cp862.view()));
    const Screen ref = Snapshot();
    std::copy(saved.begin(), saved.end(), platform::FrameBuffer());
    GRAPH256 = state;
    return ref;
  }

  static void Choose(int n) { SeedNextRandom(2, n == 11 ? 0 : 1); }

  TestBackend& backend;
  std::filesystem::path dir;
};

TEST_F(IntermissionTest, AKeyAlreadyWaitingEndsItBeforeAnyPass) {
  for (int n : {11, 12}) {
    SCOPED_TRACE("drawing " + std::to_string(n));
    const Screen ref = Reference(n, n == 11 ? 148 : 133);
    const std::uint32_t heap = platform::MemAvail();
    const std::size_t delays = backend.delays.size();
    platform::BiosPushKey('x', 0x2D);
    Choose(n);
    DISPLAYFIRSTSCREEN();
    EXPECT_EQ(backend.delays.size(), delays) << "no animation pass";
    EXPECT_FALSE(platform::KeyPressed()) << "the key is consumed";
    EXPECT_EQ(Snapshot(), ref);
    EXPECT_EQ(platform::MemAvail(), heap);
  }
}

TEST_F(IntermissionTest, AnExtendedKeyLeavesItsSecondCodeForTheNextScreen) {
  platform::BiosPushKey(0, 80);  // Down
  Choose(12);
  DISPLAYFIRSTSCREEN();
  ASSERT_TRUE(platform::KeyPressed());
  EXPECT_EQ(platform::ReadKey(), 80);
  EXPECT_FALSE(platform::KeyPressed());
}

TEST_F(IntermissionTest, NothingHappensUnlessTheSelectorIsTwo) {
  TVARTYP.IPTM = 1;
  platform::BiosPushKey('x', 0x2D);
  const Screen before = Snapshot();
  DISPLAYFIRSTSCREEN();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(platform::KeyPressed());
}

// Drawing 11: in each pass the lines and eyes are up during the first wait and erased to
// colour 1 during the second; the lines take the prompt's colour 148 only in the first pass.
TEST_F(IntermissionTest, BlinkingLinesUseThePromptColourOnlyInTheFirstPass) {
  std::vector<std::array<std::uint8_t, 2>> seen;  // line pixel, eye pixel at each wait
  backend.on_delay = [&](std::uint32_t ms) {
    EXPECT_EQ(ms, 80u);
    const std::uint8_t* fb = platform::FrameBuffer();
    seen.push_back({fb[30 * 320 + 100], fb[70 * 320 + 101]});
  };
  backend.KeyAt(800, 'x');
  Choose(11);
  DISPLAYFIRSTSCREEN();
  ASSERT_EQ(seen.size(), 10u);  // five passes of two waits
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE("wait " + std::to_string(i));
    const bool shown = i % 2 == 0;
    EXPECT_EQ(seen[i][0], shown ? (i == 0 ? 148 : 134) : 1);
    EXPECT_EQ(seen[i][1], shown ? 141 : 1);
  }
  EXPECT_FALSE(platform::KeyPressed());
}

// Where the figure of drawing 12 stands, judged from the screen alone: the screen must be the
// drawing with the hole it was cut from, plus the figure XORed in at one place (or nowhere, at
// the columns where it does not fit on the screen).
struct FigurePlace {
  bool consistent = false;
  std::optional<std::pair<int, int>> at;
};

FigurePlace LocateFigure(const Screen& screen, const Screen& ref) {
  Screen holed = ref;
  for (int y = FIG_Y0; y < FIG_Y0 + FIG_H; ++y)
    for (int x = FIG_X0; x < FIG_X0 + FIG_W; ++x) holed[y * 320 + x] = 0;
  // The figure has no zero pixel, so the difference spans exactly the rectangle where it lies.
  int x0 = 320, y0 = 200, x1 = -1, y1 = -1;
  for (int i = 0; i < platform::FRAME_BYTES; ++i)
    if (screen[i] != holed[i]) {
      x0 = std::min(x0, i % 320), x1 = std::max(x1, i % 320);
      y0 = std::min(y0, i / 320), y1 = std::max(y1, i / 320);
    }
  FigurePlace place;
  if (x1 < 0) {
    place.consistent = true;
    return place;
  }
  if (x1 - x0 + 1 != FIG_W || (y1 - y0 + 1 != FIG_H && y1 != 199)) return place;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const std::uint8_t fig = ref[(FIG_Y0 + y - y0) * 320 + FIG_X0 + x - x0];
      if ((holed[y * 320 + x] ^ fig) != screen[y * 320 + x]) return place;
    }
  place.consistent = true;
  place.at = {x0, y0};
  return place;
}

TEST_F(IntermissionTest, TheWanderingFigureStaysOnItsGridAndLeavesTheDrawingIntact) {
  for (std::uint8_t swzll : {'0', '1'}) {
    SCOPED_TRACE(std::string("SWZLL ") + static_cast<char>(swzll));
    TestBackend& b = FreshMachine();
    platform::SetDataDir(dir);
    TVARTYP.IPTM = 2;
    TVARTYP.SWZLL = swzll;
    const Screen ref = Reference(12, 133);
    const std::uint32_t heap = platform::MemAvail();
    int placed = 0, waits = 0, sounding = 0;
    b.on_delay = [&](std::uint32_t ms) {
      ASSERT_EQ(ms, 30u);
      ++waits;
      if ((platform::Inp(0x61) & 3) == 3) ++sounding;
      const FigurePlace p = LocateFigure(Snapshot(), ref);
      ASSERT_TRUE(p.consistent) << "wait " << waits;
      if (!p.at) return;
      ++placed;
      const auto [x, y] = *p.at;
      EXPECT_EQ(x % 4, 0);
      EXPECT_EQ(y % 4, 0);
      EXPECT_TRUE(x >= 32 && x <= 248 && y >= 20 && y <= 160) << x << "," << y;
    };
    b.KeyAt(30 * 400, 'x');  // after 400 passes
    Choose(12);
    DISPLAYFIRSTSCREEN();
    EXPECT_EQ(waits, 400);
    EXPECT_GT(placed, 300) << "the figure is mostly on the screen";
    // The first tone starts after the first wait; the speaker is silenced at the end.
    EXPECT_EQ(sounding, swzll == '1' ? waits - 1 : 0);
    EXPECT_EQ(platform::Inp(0x61) & 3, 0);
    EXPECT_EQ(platform::MemAvail(), heap);
    EXPECT_FALSE(platform::KeyPressed());
  }
}

TEST_F(IntermissionTest, WithoutHeapForTheFigureTheDrawingStaysStill) {
  platform::SetHeapSize(1000);
  const Screen ref = Reference(12, 133);
  int waits = 0;
  backend.on_delay = [&](std::uint32_t) {
    ++waits;
    ASSERT_EQ(Snapshot(), ref);
  };
  backend.KeyAt(300, 'x');
  Choose(12);
  DISPLAYFIRSTSCREEN();
  EXPECT_GT(waits, 0);
  EXPECT_EQ(platform::MemAvail(), 1000u);
}

// The program may end while the figure wanders (the script runs out, a termination signal):
// the figure's buffer is given back on the way out.
TEST_F(IntermissionTest, AnEndWhileTheFigureWandersGivesItsBufferBack) {
  const std::uint32_t heap = platform::MemAvail();
  int waits = 0;
  backend.on_delay = [&](std::uint32_t) {
    if (++waits == 5) platform::Halt(3);
  };
  const int code = platform::RunProgram([] {
    Choose(12);
    DISPLAYFIRSTSCREEN();
  });
  EXPECT_EQ(code, 3);
  EXPECT_EQ(waits, 5);
  EXPECT_EQ(platform::MemAvail(), heap);
}

TEST_F(IntermissionTest, AMissingPictureLeavesTheAreaClearedAndTheAnimationRuns) {
  std::filesystem::remove(dir / "fl11.pic");
  std::uint8_t* fb = platform::FrameBuffer();
  std::fill(fb, fb + platform::FRAME_BYTES, 77);
  int waits = 0;
  backend.on_delay = [&](std::uint32_t) { ++waits; };
  backend.KeyAt(500, 'x');
  Choose(11);
  DISPLAYFIRSTSCREEN();
  EXPECT_GT(waits, 0);
  for (int y = 1; y <= 189; ++y)
    for (int x = 1; x <= 199; ++x) {
      const bool animated = (y >= 27 && y <= 32 && x >= 87 && x <= 119) ||
                            (y >= 66 && y <= 74 && x >= 94 && x <= 113);
      if (!animated) {
        ASSERT_EQ(fb[y * 320 + x], 0) << x << "," << y;
      }
    }
  EXPECT_EQ(fb[0], 77) << "outside the drawing area nothing is cleared";
}

}  // namespace
}  // namespace milim
