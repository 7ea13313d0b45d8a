#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "exercises/correct.h"
#include "graphics/graph256.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "shell/classroom.h"
#include "shell/mouse_unit.h"
#include "shell/tvartyp.h"
#include "sound/ukol.h"
#include "support/fresh_machine.h"

namespace milim {
namespace {

using testing::FreshMachine;
using testing::SeedNextRandom;
using testing::TestBackend;

// A sprite that records where it is shown and draws a solid block there, with a different
// colour per call so that every redraw is visible.
class SpySprite final : public PICTUREFILE {
 public:
  static constexpr int W = 60, H = 40;
  explicit SpySprite(std::uint8_t colour) : colour_(colour) {}
  ~SpySprite() override = default;

  void ACTINFO(std::int16_t X, std::int16_t Y) override {
    calls.push_back({X, Y});
    std::uint8_t* fb = platform::FrameBuffer();
    for (int y = Y; y < Y + H && y <= MAXY; ++y)
      for (int x = X; x < X + W && x <= MAXX; ++x)
        fb[y * 320 + x] = static_cast<std::uint8_t>(colour_ + (x + y) % 7);
  }
  void DONE() override {}

  std::vector<LOCATION> calls;

 private:
  std::uint8_t colour_;
};

struct PrizeTest : ::testing::Test {
  PrizeTest() : backend(FreshMachine()) {
    auto& t = TVARTYP;
    PICTUREPTR TvartypState::*refs[8] = {&TvartypState::DONI,     &TvartypState::SMILE,
                                         &TvartypState::STREKOZA, &TvartypState::VERTOLET,
                                         &TvartypState::SAMOLET,  &TvartypState::BEAR,
                                         &TvartypState::BIRD,     &TvartypState::TRAIN};
    for (int i = 0; i < 8; ++i) {
      sprites.push_back(std::make_unique<SpySprite>(static_cast<std::uint8_t>(20 + 10 * i)));
      t.*refs[i] = sprites.back().get();
    }
    // A background with a different value at almost every pixel.
    std::uint8_t* fb = platform::FrameBuffer();
    for (int i = 0; i < platform::FRAME_BYTES; ++i)
      fb[i] = static_cast<std::uint8_t>(i * 37 + i / 320);
  }

  std::vector<std::uint8_t> Screen() const {
    const std::uint8_t* fb = platform::FrameBuffer();
    return {fb, fb + platform::FRAME_BYTES};
  }
  static bool InPrizeRect(int i) {
    const int x = i % 320, y = i / 320;
    return x >= 50 && x <= 200 && y >= 50 && y <= 150;
  }

  TestBackend& backend;
  std::vector<std::unique_ptr<SpySprite>> sprites;
};

struct Expected {
  std::uint16_t r;
  int sprite;  // index into the spies: DONI, SMILE, STREKOZA, VERTOLET, SAMOLET, BEAR, BIRD, TRAIN
  int shows;   // ACTINFO calls
  std::uint64_t ms;
  LOCATION first, last;
};

// Each animation: the sprite it shows, how often, where it starts and ends, and how long it takes.
constexpr Expected kAnimations[] = {
    {0, 0, 51, 5100, {150, 60}, {100, 110}},  // DONI: left and down
    {1, 1, 1, 3100, {100, 60}, {100, 60}},    // the face stays in place
    {2, 2, 51, 5100, {160, 60}, {110, 110}},  // STREKOZA
    {3, 3, 51, 5100, {150, 60}, {100, 110}},  // VERTOLET
    {4, 4, 51, 5100, {150, 60}, {100, 110}},  // SAMOLET
    {5, 6, 51, 5100, {60, 60}, {110, 110}},   // BIRD: right and down
    {6, 5, 51, 5100, {170, 60}, {120, 60}},   // BEAR: straight left
    {7, 7, 51, 5100, {140, 60}, {90, 60}},    // TRAIN: straight left
};

TEST_F(PrizeTest, EachAnimationShowsItsSpriteRestoresTheRectangleAndGivesBackTheHeap) {
  for (const Expected& e : kAnimations) {
    SCOPED_TRACE("Random(8) = " + std::to_string(e.r));
    for (auto& s : sprites) s->calls.clear();
    const std::vector<std::uint8_t> before = Screen();
    const std::uint32_t heap = platform::MemAvail();
    const std::uint64_t t0 = backend.NowMs();
    SeedNextRandom(8, e.r);

    PRIZE();

    EXPECT_EQ(backend.NowMs() - t0, e.ms);
    for (int i = 0; i < 8; ++i) {
      const auto& calls = sprites[static_cast<std::size_t>(i)]->calls;
      if (i != e.sprite) {
        EXPECT_TRUE(calls.empty()) << "sprite " << i;
        continue;
      }
      ASSERT_EQ(static_cast<int>(calls.size()), e.shows);
      EXPECT_EQ(calls.front().X, e.first.X);
      EXPECT_EQ(calls.front().Y, e.first.Y);
      EXPECT_EQ(calls.back().X, e.last.X);
      EXPECT_EQ(calls.back().Y, e.last.Y);
    }
    EXPECT_EQ(platform::MemAvail(), heap);
    EXPECT_EQ(TVARTYP.D, 0);
    const std::vector<std::uint8_t> after = Screen();
    for (int i = 0; i < platform::FRAME_BYTES; ++i)
      if (InPrizeRect(i)) {
        ASSERT_EQ(after[i], before[i]) << "pixel " << i % 320 << "," << i / 320;
      }
  }
}

TEST_F(PrizeTest, PixelsOutsideTheRectangleThatTheSpriteReachedStayChanged) {
  const std::vector<std::uint8_t> before = Screen();
  SeedNextRandom(8, 6);  // BEAR, from x 170 to 120, 60 pixels wide: it reaches past column 200
  PRIZE();
  const std::vector<std::uint8_t> after = Screen();
  EXPECT_NE(after[70 * 320 + 220], before[70 * 320 + 220]);
  EXPECT_EQ(after[70 * 320 + 240], before[70 * 320 + 240]);  // beyond the sprite's reach
}

// The parts cut out of the sprite flap one pixel off and back between the sprite's redraws.
TEST_F(PrizeTest, PartsFlapBetweenRedrawsOfTheSprite) {
  // With the sprite drawn at (150, 60), DONI's tail (26,17)-(36,22) is saved from it; in the
  // first half-cycle it is put back in place, in the second one pixel to the right.
  std::vector<std::vector<std::uint8_t>> frames;
  backend.on_delay = [&](std::uint32_t) { frames.push_back(Screen()); };
  SeedNextRandom(8, 0);
  PRIZE();
  ASSERT_GE(frames.size(), 2u);
  const auto& unmoved = frames[0];
  const auto& flapped = frames[1];
  for (int y = 60 + 17; y <= 60 + 22; ++y)
    for (int x = 150 + 26; x <= 150 + 36; ++x)
      EXPECT_EQ(flapped[y * 320 + x + 1], unmoved[y * 320 + x]) << x << "," << y;
}

TEST_F(PrizeTest, TonesSoundOnlyWhenTheVoiceSwitchIsOne) {
  std::vector<bool> speaker;  // the speaker's state during each wait
  backend.on_delay = [&](std::uint32_t) { speaker.push_back((platform::Inp(0x61) & 3) == 3); };
  for (std::uint8_t swrm : {'3', '1', '0'}) {
    KOLVAR.SWRM = swrm;
    for (std::uint16_t r : {std::uint16_t{1}, std::uint16_t{3}}) {
      SCOPED_TRACE(std::string("SWRM ") + static_cast<char>(swrm) +
                   ", Random(8) = " + std::to_string(r));
      speaker.clear();
      SeedNextRandom(8, r);
      PRIZE();
      // Every half-cycle waits with its tone on; the closing wait is silent.
      ASSERT_EQ(speaker.size(), r == 1 ? 31u : 101u);
      for (std::size_t i = 0; i + 1 < speaker.size(); ++i)
        ASSERT_EQ(speaker[i], swrm == '1') << "wait " << i;
      EXPECT_FALSE(speaker.back());
    }
  }
}

TEST_F(PrizeTest, AMissingSpriteIsNotDrawnAndTheAnimationStillRuns) {
  TVARTYP.DONI = nullptr;
  const std::vector<std::uint8_t> before = Screen();
  const std::uint32_t heap = platform::MemAvail();
  SeedNextRandom(8, 0);
  PRIZE();
  EXPECT_EQ(backend.NowMs(), 5100u);
  EXPECT_EQ(platform::MemAvail(), heap);
  EXPECT_EQ(Screen(), before);  // the flapping parts were cut from the background itself
}

TEST_F(PrizeTest, ManyPrizesLeaveTheFreeHeapAsItWas) {
  const std::uint32_t heap = platform::MemAvail();
  platform::RandSeed = 12345;
  for (int i = 0; i < 40; ++i) PRIZE();
  EXPECT_EQ(platform::MemAvail(), heap);
  EXPECT_EQ(TVARTYP.D, 0);
  EXPECT_EQ(TVARTYP.WIN, nullptr);
  EXPECT_EQ(TVARTYP.TAIL, nullptr);
  EXPECT_EQ(TVARTYP.MOU, nullptr);
}

// A sprite that paints each of its shows in a colour of its own, so that the screen tells which
// show came last wherever shows overlap.
class CountingSprite final : public PICTUREFILE {
 public:
  void ACTINFO(std::int16_t X, std::int16_t Y) override {
    ++shows_;
    std::uint8_t* fb = platform::FrameBuffer();
    for (int y = Y; y < Y + SpySprite::H && y <= MAXY; ++y)
      for (int x = X; x < X + SpySprite::W && x <= MAXX; ++x)
        fb[y * 320 + x] = static_cast<std::uint8_t>(100 + shows_ % 100);
  }
  void DONE() override {}

 private:
  int shows_ = 0;
};

// In the classroom mode a key or a tap during a prize ends it at once: the rest of the animation
// is drawn without its waits (the bear here reaches past the rectangle that is put back, each of
// its shows in its own colour), so the screen is the one the whole animation leaves; the input is
// dropped, and input given before the prize began cuts nothing.
TEST_F(PrizeTest, InTheClassroomModeAKeyOrATapEndsThePrizeAsTheWholeAnimationLeavesIt) {
  platform::SetMouseDriverPresent(true);
  INIT_MOUSE();
  SetClassroomMode(true);
  const struct {
    std::string name;
    std::uint16_t r;
    TestBackend::Step input;
  } cases[] = {
      {"a key during the bear", 6, testing::Key(' ')},
      {"a tap during the bird", 5, testing::Tap(10, 10)},
      {"a tap during the face", 1, testing::Tap(300, 190)},
  };
  const std::vector<std::uint8_t> background = Screen();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountingSprite whole_bear, cut_bear;
    TVARTYP.BEAR = &whole_bear;
    std::copy(background.begin(), background.end(), platform::FrameBuffer());
    SeedNextRandom(8, c.r);
    PRIZE();
    const std::vector<std::uint8_t> whole = Screen();

    TVARTYP.BEAR = &cut_bear;
    std::copy(background.begin(), background.end(), platform::FrameBuffer());
    const std::uint32_t heap = platform::MemAvail();
    platform::BiosPushKey('x', 0x2D);  // before the prize: dropped, and it cuts nothing
    const std::uint64_t t0 = backend.NowMs();
    backend.Add(c.input, t0 + 1000);
    SeedNextRandom(8, c.r);
    PRIZE();
    const std::uint64_t took = backend.NowMs() - t0;
    EXPECT_GE(took, 1000u);
    EXPECT_LE(took, 1100u) << "ended within a step of the input";
    EXPECT_TRUE(Screen() == whole) << "the screen the whole animation leaves";
    EXPECT_EQ(platform::MemAvail(), heap);
    EXPECT_EQ(TVARTYP.D, 0);
    EXPECT_EQ(backend.Pending(), 0u);
    EXPECT_FALSE(TapWaiting());
    EXPECT_EQ(platform::Inp(0x61) & 3, 0) << "no tone left sounding";
  }
}

// SAVEAREA of the rectangle (50,50)-(200,150) needs 151 * 101 + 4 bytes; DONI's parts need 70,
// 40 and 34.
constexpr std::uint32_t kWin = 15255;

struct OutOfMemoryCase {
  const char* name;
  std::uint16_t r;
  std::uint32_t heap;
  std::vector<std::string> report;  // the console lines, in order
  bool animation_runs;
};

TEST_F(PrizeTest, RefusedBuffersAreReportedAndNeverUsed) {
  const std::vector<OutOfMemoryCase> cases = {
      {"no room for the background", 0, kWin - 1, {"Not enouph memory!", "d=0"}, false},
      {"no room for the third part", 0, kWin + 70 + 40 + 33, {"Not enouph memory!", "d=3"}, true},
      {"no room for the second part only", 0, kWin + 70 + 39, {"Not enouph memory!", "d=2"}, true},
      {"no room for any part of the face",
       1,
       kWin + 10,
       {"Not enouph memory!", "d=1", "Not enouph memory!", "d=1", "Not enouph memory!", "d=1"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestBackend& b = FreshMachine();
    for (std::size_t i = 0; i < c.report.size() / 2; ++i) b.Key(ENTER, platform::keys::ENTER.scan);
    auto& t = TVARTYP;
    SpySprite doni(20), smile(30);
    t.DONI = &doni;
    t.SMILE = &smile;
    std::uint8_t* fb = platform::FrameBuffer();
    for (int i = 0; i < platform::FRAME_BYTES; ++i) fb[i] = static_cast<std::uint8_t>(i % 251);
    platform::SetHeapSize(c.heap);
    SeedNextRandom(8, c.r);

    ::testing::internal::CaptureStderr();
    PRIZE();
    const std::string err = ::testing::internal::GetCapturedStderr();

    std::string expected;
    for (const auto& line : c.report) expected += line + "\n";
    EXPECT_EQ(err, expected);
    EXPECT_FALSE(b.Pending() != 0) << "one Enter awaited per report";
    EXPECT_EQ(platform::MemAvail(), c.heap);
    EXPECT_EQ(t.D, 0);
    EXPECT_EQ(doni.calls.size() + smile.calls.size() > 0, c.animation_runs);
    // The report is drawn as console text on the screen; the prize rectangle itself is put back.
    if (c.animation_runs) {
      for (int y = 50; y <= 150; ++y)
        for (int x = 50; x <= 200; ++x)
          ASSERT_EQ(fb[y * 320 + x], (y * 320 + x) % 251) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace milim
