/*
 * Checks ChooseWindowScale against a table of requested scales and usable screen areas, comparing
 * both the scale it picks and the flag telling that a request was cut down.
 */
#include <gtest/gtest.h>

#include "sdl/window_size.h"

namespace milim::platform {
namespace {

TEST(WindowSize, TheLargestScaleThatFitsWithItsFrame) {
  struct Case {
    const char* name;
    int asked, usable_w, usable_h;
    WindowScale want;
  };
  // Asking for 0 takes the default of 3, and lowering that does not set the flag. Scale 3 needs
  // 768 usable rows, 720 of picture and 48 of frame, so 767 gives 2.
  const Case cases[] = {
      {"default on a large screen", 0, 1920, 1050, {3, false}},
      {"default, 1366x768 with a panel", 0, 1366, 738, {2, false}},
      {"default, 1366x768 with room for a frame", 0, 1366, 768, {3, false}},
      {"default, frame just too tall", 0, 1366, 767, {2, false}},
      {"default on a tiny screen", 0, 300, 200, {1, false}},
      {"asked and fits", 2, 1366, 738, {2, false}},
      {"asked above the default, fits", 4, 1920, 1050, {4, false}},
      {"asked 5 on 1280x1024", 5, 1280, 1024, {3, true}},
      {"asked 4, the frame does not fit across", 4, 1280, 1024, {3, true}},
      {"asked 1 never goes below 1", 1, 100, 100, {1, false}},
      {"usable area unknown", 7, 0, 0, {7, false}},
      {"usable area unknown, default", 0, 0, 0, {3, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowScale got = ChooseWindowScale(c.asked, c.usable_w, c.usable_h);
    EXPECT_EQ(got.scale, c.want.scale);
    EXPECT_EQ(got.reduced, c.want.reduced);
  }
}

}  // namespace
}  // namespace milim::platform
