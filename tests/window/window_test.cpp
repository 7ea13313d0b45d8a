// The window options and the window's own keys: start sizes, fullscreen on Alt+Enter and F11,
// the mute key, the high-contrast key, the full-pointing key, resizing with the picture kept 4:3
// and letterboxed, and closing the window.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "support/files.h"
#include "support/screen.h"
#include "window/window_support.h"

namespace milim::window_test {
namespace {

// On the 1280x1024 screen the default 3 fits with its frame; 4 and more do not, and are
// brought down to 3 with one line saying so.
TEST_F(MilimWindow, StartSizeFollowsScaleAndFullscreenAndFitsTheScreen) {
  if (outer_) return;
  struct Case {
    std::vector<std::string> options;
    Geometry size;
    std::string err;  // what milim says on standard error
  };
  const std::string clamped =
      "milim: a window of --scale 5 does not fit the screen's usable 1280x1024; it opens at "
      "--scale 3\n";
  const std::vector<Case> cases = {
      {{}, {960, 720}, ""},
      {{"--scale", "1"}, {320, 240}, ""},
      {{"--scale", "2"}, {640, 480}, ""},
      {{"--scale", "5"}, {960, 720}, clamped},
      {{"--fullscreen"}, {SCREEN_W, SCREEN_H}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "defaults" : c.options[0] + " " + c.options.back());
    const std::string wid = Start(c.options);
    ASSERT_FALSE(wid.empty());
    Geometry got;
    EXPECT_TRUE(WaitUntil([&] { return (got = WindowGeometry(wid)) == c.size; }))
        << "window " << got << ", want " << c.size;
    EXPECT_EQ(ErrText(), c.err);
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
  // Each key goes to the window once it has the focus again: while the window manager is
  // still settling a fullscreen change, a key (or the Alt of Alt+Enter alone) may go elsewhere.
  auto press = [&](const std::string& key) {
    Shell("xdotool windowfocus --sync " + wid + " key " + key);
  };
  for (const char* key : {"F11", "alt+Return"}) {
    SCOPED_TRACE(key);
    Geometry got;
    press(key);
    EXPECT_TRUE(WaitUntil([&] { return (got = WindowGeometry(wid)) == full; })) << got;
    press(key);
    EXPECT_TRUE(WaitUntil([&] { return (got = WindowGeometry(wid)) == windowed; })) << got;
  }
  // The title waits for any key: it is still up, so none of the keys reached the game.
  EXPECT_EQ(WaitForPicture(wid, title, false), 0);
  // A key the game reads still does: the title gives way.
  press("space");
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

// F9 turns the full-pointing view on and off without reaching the game: the screen shown keeps
// its points, the next screen of the exercise is drawn in the view of the moment.
TEST_F(MilimWindow, F9TogglesTheFullPointingViewFromTheNextScreenAndNeverReachesTheGame) {
  if (outer_) return;
  const testing::Shot title = TitleShot();
  const std::string script =
      "key Space\nkey Space\nkey 1\nkey 1\nshot first.png\nkey PgDn\nkey Space\nshot "
      "second.png\nkey Esc\nkey Space\nkey " +
      milim::testing::ExitMenuKey() + "\n";
  const auto plain = HeadlessShots(script, {"first.png", "second.png"}, "--seed 1");
  const auto full = HeadlessShots(script, {"first.png", "second.png"}, "--seed 1 --points full");
  // The second screen's bank follows the intermission's wanderings, which the window's clock
  // times: its items are compared.
  const ScreenArea items{160, 20, 320, 115};
  ASSERT_NE(plain[0].pixels, full[0].pixels);
  ASSERT_NE(plain[1].pixels, full[1].pixels);

  const std::string wid =
      Start({"--seed", "1"}, {"SDL_AUDIODRIVER=dummy", "MILIM_TRACE_WINDOW_KEYS=1"});
  ASSERT_FALSE(wid.empty());
  EXPECT_EQ(WaitForPicture(wid, title, false), 0);
  Shell("xdotool key F9");
  EXPECT_TRUE(WaitUntil([&] { return ErrText() == "milim: window key: points full\n"; }))
      << ErrText();
  EXPECT_EQ(WaitForPicture(wid, title, false), 0) << "the title should still be up";
  Shell("xdotool key space space 1 1");
  EXPECT_EQ(WaitForPicture(wid, full[0], false), 0) << "the first screen in the full view";
  Shell("xdotool key F9");
  EXPECT_TRUE(WaitUntil([&] {
    return ErrText() == "milim: window key: points full\nmilim: window key: points default\n";
  })) << ErrText();
  EXPECT_EQ(WaitForPicture(wid, full[0], false), 0) << "the screen shown keeps its points";
  Shell("xdotool key Next space");
  EXPECT_EQ(WaitForPicture(wid, plain[1], false, nullptr, items), 0)
      << "the next screen in the default view";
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

// Without a device the run says so in one line; ALSA's library, asked for a device on a
// machine without a sound card (here: a configuration that names none), adds nothing.
TEST_F(MilimWindow, ClosingTheWindowEndsTheProgramWithCode0) {
  if (outer_) return;
  std::ofstream(dir_ / "no-card.conf") << "# no sound card\n";
  struct Case {
    std::vector<std::string> env;
    int no_device_lines;  // "no audio device" lines on standard error
  };
  const std::vector<Case> cases = {
      {{"SDL_AUDIODRIVER=dummy"}, 0},
      {{"SDL_AUDIODRIVER=no-such-driver"}, 1},
      {{"SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=" + (dir_ / "no-card.conf").string()}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env.back());
    const std::string wid = Start({}, c.env);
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
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    milim_.reset();
  }
}

// A click made by xdotool presses and releases the button at once, before the game looks at
// the mouse: in the level menu it still chooses the line under the cursor (easy, the first).
TEST_F(MilimWindow, AQuickClickInTheLevelMenuChoosesTheLine) {
  if (outer_) return;
  auto shots = [&](const std::string& script) {
    std::ofstream(dir_ / "menu.script") << script;
    const testing::RunResult r = testing::RunMilim(
        dir_, "--headless --script menu.script --data-dir . --sound off --seed 1");
    EXPECT_EQ(r.exit_code, 3) << r.err;  // the script runs out in the exercise
  };
  shots("key Space\nkey Space\nkey 1\nshot level.png\nkey 1\nshot pairs.png\n");
  testing::Shot level, pairs;
  ASSERT_TRUE(testing::ReadIndexedPng(dir_ / "level.png", level));
  ASSERT_TRUE(testing::ReadIndexedPng(dir_ / "pairs.png", pairs));

  const std::string wid = Start({"--sound", "off", "--seed", "1"});
  ASSERT_FALSE(wid.empty());
  // The pointer goes over the window across only: the menu moves its cursor by vertical
  // motion alone.
  auto values = [](const std::string& cmd) {
    std::map<std::string, int> v;
    std::istringstream lines(testing::CommandOutput(cmd + " 2>/dev/null"));
    for (std::string line; std::getline(lines, line);)
      if (const auto eq = line.find('='); eq != std::string::npos)
        v[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    return v;
  };
  auto window = values("xdotool getwindowgeometry --shell " + wid);
  auto pointer = values("xdotool getmouselocation --shell");
  ASSERT_TRUE(pointer["Y"] >= window["Y"] && pointer["Y"] < window["Y"] + window["HEIGHT"])
      << "the pointer is not level with the window";
  Shell("xdotool mousemove --sync " + std::to_string(window["X"] + window["WIDTH"] / 2) + " " +
        std::to_string(pointer["Y"]));
  Shell("xdotool key --delay 200 space space 1");
  ASSERT_EQ(WaitForPicture(wid, level, false), 0) << "the level menu did not come";
  Shell("xdotool click 1");
  EXPECT_EQ(WaitForPicture(wid, pairs, false), 0) << "the click did not choose the easy level";
}

// In the classroom mode the window gives the pointer's place on the picture: a click at a word
// of the bank answers the item with it, as the keys that move to the word and Enter do (the
// headless run's screen after its prize).
TEST_F(MilimWindow, InTheClassroomModeAClickAtABankWordAnswersIt) {
  if (outer_) return;
  // One screen of word pairs: items Ab1..Ab5, answers Af1..Af5, four more words Ad1..Ad4.
  std::string pairs;
  for (int i = 1; i <= 5; ++i)
    pairs += "Ab" + std::to_string(i) + "\r\n;\r\nAf" + std::to_string(i) + "\r\n;\r\n";
  for (int d = 1; d <= 4; ++d) pairs += "Ad" + std::to_string(d) + "\r\n;\r\n";
  testing::WriteAll(dir_ / "TowW3.Txt", pairs);
  const std::string options = "--classroom --sound off --seed 1";
  auto run = [&](const std::string& script) {
    std::ofstream(dir_ / "pairs.script") << "key Space\nkey Space\nkey 1\nkey 1\n" << script;
    const testing::RunResult r =
        testing::RunMilim(dir_, "--headless --script pairs.script --data-dir . " + options);
    EXPECT_EQ(r.exit_code, 3) << r.err;  // the script runs out in the exercise
  };
  run("shot pairs.png\n");
  testing::Shot screen;
  ASSERT_TRUE(testing::ReadIndexedPng(dir_ / "pairs.png", screen));
  // Item 2's answer, wherever the bank's shuffle put it (the last place it shows: the bank is
  // under the items), and the slot it is in, in reading order: never slot 1, where the bank's
  // cursor starts (item 1's answer took it).
  const auto places = testing::FindAllText("Af2", screen.pixels.data());
  const auto item = testing::FindText("Ab2", screen.pixels.data());
  ASSERT_TRUE(!places.empty() && item.has_value());
  const auto answer = places.back();
  int slot = 1;
  for (const char* word : {"Af1", "Af3", "Af4", "Af5", "Ad1", "Ad2", "Ad3", "Ad4"}) {
    const auto at = testing::FindText(word, screen.pixels.data());
    ASSERT_TRUE(at.has_value()) << word;
    slot += at->second < answer.second || (at->second == answer.second && at->first > answer.first);
  }
  ASSERT_NE(slot, 1);
  std::string lefts;
  for (int k = 1; k < slot; ++k) lefts += "key Left\n";
  run("key Down\n" + lefts + "key Enter\nwait 8000\nshot answered.png\n");
  testing::Shot answered;
  ASSERT_TRUE(testing::ReadIndexedPng(dir_ / "answered.png", answered));

  const std::string wid = Start({"--classroom", "--sound", "off", "--seed", "1"});
  ASSERT_FALSE(wid.empty());
  Shell("xdotool key --delay 200 space space 1 1");
  testing::RgbImage grab;
  ASSERT_EQ(WaitForPicture(wid, screen, false, &grab), 0) << "the word pairs did not come";
  const Rect r = PictureRect(grab.width, grab.height, false);
  // A click in the middle of a word's cells, through the window's scaling.
  auto click = [&](std::string_view word, std::pair<int, int> at) {
    const auto [x, y] = testing::TextMiddle(word, at);
    Shell("xdotool mousemove --window " + wid + " " +
          std::to_string(r.x + static_cast<int>((x + 0.5) * r.w / 320)) + " " +
          std::to_string(r.y + static_cast<int>((y + 0.5) * r.h / 200)) + " click 1");
  };
  click("Ab2", *item);
  click("Af2", answer);
  EXPECT_EQ(WaitForPicture(wid, answered, false), 0) << "the click did not answer with the word";
}

}  // namespace
}  // namespace milim::window_test
