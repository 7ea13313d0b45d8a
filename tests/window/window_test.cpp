// The window options and the window's own keys: start sizes, fullscreen on Alt+Enter and F11,
// the mute key, the high-contrast key, resizing with the picture kept 4:3 and letterboxed, and
// closing the window.
#include <gtest/gtest.h>

#include "window/window_support.h"

namespace milim::window_test {
namespace {

TEST_F(MilimWindow, StartSizeFollowsScaleAndFullscreen) {
  if (outer_) return;
  struct Case {
    std::vector<std::string> options;
    Geometry size;
  };
  const std::vector<Case> cases = {
      {{}, {960, 720}},
      {{"--scale", "1"}, {320, 240}},
      {{"--scale", "4"}, {1280, 960}},
      {{"--fullscreen"}, {SCREEN_W, SCREEN_H}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "defaults" : c.options[0]);
    const std::string wid = Start(c.options);
    ASSERT_FALSE(wid.empty());
    Geometry got;
    EXPECT_TRUE(WaitUntil([&] { return (got = WindowGeometry(wid)) == c.size; }))
        << "window " << got << ", want " << c.size;
    milim_.reset();
  }
}

TEST_F(MilimWindow, AltEnterAndF11ToggleFullscreenAndNeverReachTheGame) {
  if (outer_) return;
  const testing::Shot title = TitleShot();
  const std::string wid = Start({"--scale", "2"});
  ASSERT_FALSE(wid.empty());
  const Geometry windowed{640, 480}, full{SCREEN_W, SCREEN_H};
  ASSERT_TRUE(WaitUntil([&] { return WindowGeometry(wid) == windowed; }));
  for (const char* key : {"F11", "alt+Return"}) {
    SCOPED_TRACE(key);
    Geometry got;
    Shell(std::string("xdotool key ") + key);
    EXPECT_TRUE(WaitUntil([&] { return (got = WindowGeometry(wid)) == full; })) << got;
    Shell(std::string("xdotool key ") + key);
    EXPECT_TRUE(WaitUntil([&] { return (got = WindowGeometry(wid)) == windowed; })) << got;
  }
  // The title waits for any key: it is still up, so none of the keys reached the game.
  EXPECT_EQ(WaitForPicture(wid, title, false), 0);
  // A key the game reads still does: the title gives way.
  Shell("xdotool key space");
  EXPECT_TRUE(WaitUntil([&] {
    testing::RgbImage grab;
    return Grab(wid, dir_ / "grab.png", grab) &&
           MismatchedPixels(grab, PictureRect(grab.width, grab.height, false), title) > 1000;
  })) << "the title stayed up after a space";
}

// The mute key toggles the listener's mute; with --sound off the sound stays silent whatever
// the key does. The window's trace tells what the key did.
TEST_F(MilimWindow, MuteKeyTogglesOnlyTheListenersMuteAndNeverReachesTheGame) {
  if (outer_) return;
  const testing::Shot title = TitleShot();
  struct Case {
    const char* sound;
    std::string after_first, after_second;
  };
  const std::vector<Case> cases = {
      {"fm", "mute on, sound silent", "mute off, sound heard"},
      {"off", "mute on, sound silent", "mute off, sound silent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound);
    const std::string wid =
        Start({"--sound", c.sound}, {"SDL_AUDIODRIVER=dummy", "MILIM_TRACE_WINDOW_KEYS=1"});
    ASSERT_FALSE(wid.empty());
    const std::string first = "milim: window key: " + c.after_first + "\n";
    const std::string both = first + "milim: window key: " + c.after_second + "\n";
    Shell("xdotool key F12");
    EXPECT_TRUE(WaitUntil([&] { return ErrText() == first; })) << ErrText();
    Shell("xdotool key F12");
    EXPECT_TRUE(WaitUntil([&] { return ErrText() == both; })) << ErrText();
    EXPECT_EQ(WaitForPicture(wid, title, false), 0) << "the title should still be up";
    milim_.reset();
  }
}

// F10 shows the same frame in the high-contrast palette and back; --contrast high starts with it.
TEST_F(MilimWindow, F10TogglesTheHighContrastViewAndNeverReachesTheGame) {
  if (outer_) return;
  const testing::Shot title = TitleShot();
  const testing::Shot high = TitleShot("--contrast high");
  ASSERT_NE(title.palette, high.palette);
  const std::string wid = Start({}, {"SDL_AUDIODRIVER=dummy", "MILIM_TRACE_WINDOW_KEYS=1"});
  ASSERT_FALSE(wid.empty());
  EXPECT_EQ(WaitForPicture(wid, title, false), 0);
  Shell("xdotool key F10");
  EXPECT_EQ(WaitForPicture(wid, high, false), 0);
  Shell("xdotool key F10");
  EXPECT_EQ(WaitForPicture(wid, title, false), 0) << "the title should still be up";
  EXPECT_EQ(ErrText(), "milim: window key: contrast high\nmilim: window key: contrast normal\n");
  milim_.reset();
  const std::string started_high = Start({"--contrast", "high"});
  ASSERT_FALSE(started_high.empty());
  EXPECT_EQ(WaitForPicture(started_high, high, false), 0);
}

TEST_F(MilimWindow, ResizedWindowShowsThePictureAt4To3WithBlackBars) {
  if (outer_) return;
  const testing::Shot title = TitleShot();
  struct Case {
    std::vector<std::string> options;
    Geometry size;
    bool integer_scaling;
  };
  const std::vector<Case> cases = {
      {{}, {900, 400}, false},                    // bars left and right
      {{}, {500, 900}, false},                    // bars above and below
      {{"--integer-scaling"}, {900, 700}, true},  // twice the size, bars all round
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size << (c.integer_scaling ? " integer" : ""));
    const std::string wid = Start(c.options);
    ASSERT_FALSE(wid.empty());
    Shell("xdotool windowsize " + wid + " " + std::to_string(c.size.width) + " " +
          std::to_string(c.size.height));
    ASSERT_TRUE(WaitUntil([&] { return WindowGeometry(wid) == c.size; })) << WindowGeometry(wid);
    testing::RgbImage grab;
    EXPECT_EQ(WaitForPicture(wid, title, c.integer_scaling, &grab), 0);
    ASSERT_EQ(grab.width, c.size.width);
    ASSERT_EQ(grab.height, c.size.height);
    const Rect r = PictureRect(grab.width, grab.height, c.integer_scaling);
    EXPECT_LE(std::abs(r.w * 3 - r.h * 4), 4);  // 4:3 up to a pixel's rounding
    EXPECT_EQ(LitBorderPixels(grab, r), 0) << "the bars should be black";
    // The centre of the window is the centre of the screen.
    const auto centre = grab.At(grab.width / 2, grab.height / 2);
    const auto want = title.palette.at(title.At(160, 100));
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(centre[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], 2);
    milim_.reset();
  }
}

TEST_F(MilimWindow, ClosingTheWindowEndsTheProgramWithCode0) {
  if (outer_) return;
  struct Case {
    const char* audio_driver;
    int no_device_lines;  // "no audio device" lines on standard error
  };
  for (const Case& c : {Case{"dummy", 0}, Case{"no-such-driver", 1}}) {
    SCOPED_TRACE(c.audio_driver);
    const std::string wid = Start({}, {std::string("SDL_AUDIODRIVER=") + c.audio_driver});
    ASSERT_FALSE(wid.empty());
    ASSERT_TRUE(Shell("wmctrl -i -c " + wid));
    const std::optional<int> code = milim_->Wait();
    ASSERT_TRUE(code.has_value()) << "milim did not end";
    EXPECT_EQ(*code, 0) << ErrText();
    const std::string err = ErrText();
    int lines = 0;
    for (std::size_t at = 0; (at = err.find("no audio device", at)) != std::string::npos; ++at)
      ++lines;
    EXPECT_EQ(lines, c.no_device_lines) << err;
    milim_.reset();
  }
}

}  // namespace
}  // namespace milim::window_test
