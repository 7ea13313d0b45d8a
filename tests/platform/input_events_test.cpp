// The input every interactive backend shares: keys by name, typed text, pointer motion as the
// mouse driver's mickeys, and the pointer's place on the picture as a pixel of the screen.
#include "platform/input_events.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace milim::platform {
namespace {

class InputEventsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }

  // The codes ReadKey gives for `n` keys (an extended key as 0 and its scan code).
  static std::vector<int> Read(int n) {
    std::vector<int> codes;
    for (int i = 0; i < n; ++i) {
      codes.push_back(ReadKey());
      if (codes.back() == 0) codes.push_back(ReadKey());
    }
    return codes;
  }
};

TEST_F(InputEventsTest, NamedKeysByTheirExactNames) {
  struct Case {
    std::string name;
    std::vector<int> codes;
  };
  const std::vector<Case> cases = {
      {"Enter", {13}},   {"Esc", {27}},    {"Space", {32}},   {"Up", {0, 72}},
      {"PgDn", {0, 81}}, {"F10", {0, 68}}, {"F12", {0, 134}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(PushNamedKey(c.name)) << c.name;
    EXPECT_EQ(Read(1), c.codes) << c.name;
  }
  for (const char* other : {"enter", "F13", "", "a", "Ctrl"})
    EXPECT_FALSE(PushNamedKey(other)) << other;
}

TEST_F(InputEventsTest, TypedTextGivesAsciiAndHebrewLettersOnly) {
  // a, 1, space, alef, final kaf; é, a tab, a lone continuation byte and a Latin-1 byte are not
  // keys.
  EXPECT_EQ(TypeText("a1 \xD7\x90\xD7\x9A\xC3\xA9\t\x80\xFF"), 5);
  EXPECT_EQ(Read(5), (std::vector<int>{'a', '1', ' ', 0x80, 0x8A}));
  EXPECT_EQ(TypeText("\xC3\xA9"), 0);
  PushNamedKey("Esc");
  EXPECT_EQ(Read(1), std::vector<int>{27}) << "nothing came before it";
}

TEST_F(InputEventsTest, PointerMotionIsScaledToMickeysAndKeepsItsFractions) {
  SetMouseDriverPresent(true);
  Registers r;
  MouseInt33(r, nullptr);  // reset
  PointerMotion motion;
  // A picture 640x800 of page pixels: half a screen pixel each across, a quarter down; 8
  // mickeys per 8 screen pixels across, 16 per 8 down.
  motion.Move(20, 30, 640, 800);  // 10, 15
  motion.Move(1, 1, 640, 800);    // half a mickey each way: kept
  motion.Move(1, 1, 640, 800);    // the halves complete: 1, 1
  motion.Move(-1, -3, 640, 800);  // -0.5 kept, -1 with -0.5 kept
  motion.Move(-1, -1, 640, 800);  // -1, -1
  motion.Move(5, 5, 0, 800);      // no picture: nothing
  r = Registers{};
  r.ax = 0x0B;
  MouseInt33(r, nullptr);
  EXPECT_EQ(static_cast<std::int16_t>(r.cx), 10);
  EXPECT_EQ(static_cast<std::int16_t>(r.dx), 14);
}

// A picture of 960x720 page pixels (the 320x200 screen at 4:3): each screen pixel is 3 across and
// 3.6 down; a place within a pixel is that pixel, and one outside the picture its nearest edge.
TEST_F(InputEventsTest, APlaceOnThePictureIsThePixelOfTheScreenUnderIt) {
  SetMouseDriverPresent(true);
  Registers r;
  MouseInt33(r, nullptr);  // reset
  const struct {
    double x, y;
    int pixel_x, pixel_y;
  } cases[] = {
      {0, 0, 0, 0},        {2.99, 3.59, 0, 0},   {3, 3.6, 1, 1},     {959.9, 719.9, 319, 199},
      {480, 360, 160, 100}, {-20, 800, 0, 199},  {1000, -1, 319, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    PointAt(c.x, c.y, 960, 720);
    r = Registers{};
    r.ax = 0x03;
    MouseInt33(r, nullptr);
    EXPECT_EQ(r.cx, 2 * c.pixel_x);
    EXPECT_EQ(r.dx, c.pixel_y);
  }
}

}  // namespace
}  // namespace milim::platform
