// Shared by the graphics tests: a fresh machine and drawing state for every test, and ways to
// look at the frame buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "graphics/graph256.h"
#include "platform/platform.h"

namespace milim::testing {

using Point = std::pair<int, int>;
using PointSet = std::set<Point>;

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ResetProgramState(); }

  static std::uint8_t* Frame() { return platform::FrameBuffer(); }
  static std::uint8_t At(int x, int y) { return Frame()[y * 320 + x]; }
  static void Fill(std::uint8_t value) {
    for (int i = 0; i < platform::FRAME_BYTES; ++i) Frame()[i] = value;
  }
  // Every position whose byte differs from `background`.
  static PointSet Changed(std::uint8_t background = 0) {
    PointSet out;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (At(x, y) != background) out.insert({x, y});
    return out;
  }
  static std::vector<std::uint8_t> Snapshot() { return {Frame(), Frame() + platform::FRAME_BYTES}; }
};

}  // namespace milim::testing
