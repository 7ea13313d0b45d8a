// Options that change what a run shows, seen in the shots of headless runs of the built game:
// the screens of an exercise in a random order, and the high-contrast view, whose text and marks
// are found on the shots themselves by the glyphs of the game's font.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/cli_support.h"
#include "graphics/graph256.h"
#include "support/colour.h"
#include "support/menu_keys.h"

namespace milim::testing {
namespace {

class ScreenOptions : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = FreshDir(true); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the script headless with `options`; the shots it asked for are read back by name.
  void Run(const std::string& script, const std::string& options) {
    std::ofstream(dir_ / "run.script") << script;
    const RunResult r =
        RunMilim(dir_, "--headless --script run.script --data-dir . --sound off " + options);
    EXPECT_EQ(r.exit_code, 0) << options << "\n" << r.err;
  }
  Shot Load(const std::string& name) {
    Shot s;
    EXPECT_TRUE(ReadIndexedPng(dir_ / name, s)) << name;
    return s;
  }

  std::filesystem::path dir_;
};

// The pixels of the five items of a word-pairs screen (the bank below them is shuffled anew
// on every screen, whatever the order of the screens).
std::vector<std::uint8_t> Items(const Shot& s) {
  std::vector<std::uint8_t> items;
  for (int y = 25; y < 105; ++y)
    for (int x = 170; x < 320; ++x) items.push_back(s.At(x, y));
  return items;
}

TEST_F(ScreenOptions, ShuffleStartsOnScreensTheSeedChoosesAndRepeatsWithTheSeed) {
  const std::string script =
      "key Space\nkey Space\nkey 1\nkey 1\nshot first.png\nkey Esc\nkey Space\nkey " +
      testing::ExitMenuKey() + "\n";
  Run(script, "--seed 1");
  const auto file_order = Items(Load("first.png"));
  std::set<std::vector<std::uint8_t>> firsts;
  for (const char* seed : {"1", "2", "3", "4", "5"}) {
    SCOPED_TRACE(seed);
    Run(script, std::string("--shuffle --seed ") + seed);
    const auto first = Items(Load("first.png"));
    Run(script, std::string("--shuffle --seed ") + seed);
    EXPECT_EQ(Items(Load("first.png")), first) << "the same seed, the same order";
    firsts.insert(first);
  }
  firsts.insert(file_order);
  EXPECT_GE(firsts.size(), 3u) << "the first screen follows the seed";
}

// ---- the high-contrast view

// What draws on what in a shot: the ink and background colours of every text cell that shows a
// Hebrew letter of the game's font, and of every vowel mark under such text.
struct Drawn {
  std::map<std::pair<int, int>, int> text;   // (ink, background) -> letters
  std::map<std::pair<int, int>, int> marks;  // (mark, background) -> pixels
};

// The Hebrew letters of the game's font as 64-bit masks (bit 8r+c for row r, column c): shapes
// that the pictures do not hold by chance, as they may a plus or a dash.
const std::unordered_set<std::uint64_t>& LetterMasks() {
  static const std::unordered_set<std::uint64_t> masks = [] {
    std::unordered_set<std::uint64_t> m;
    for (int g = 0x80; g <= 0x9A; ++g) {
      std::uint64_t mask = 0;
      for (int r = 0; r < 8; ++r)
        mask |= std::uint64_t{HEBREWFONT[static_cast<std::size_t>(8 * g + r)]} << (8 * r);
      m.insert(mask);
    }
    return m;
  }();
  return masks;
}

Drawn FindDrawn(const Shot& s) {
  Drawn d;
  const auto& masks = LetterMasks();
  for (int y = 0; y + 8 <= s.height; ++y)
    for (int x = 0; x + 8 <= s.width; ++x) {
      // A text cell holds two colours: the glyph's ink and the background round it.
      const int first = s.At(x, y);
      int second = -1;
      std::uint64_t mask = 0;
      bool two = true;
      for (int r = 0; r < 8 && two; ++r)
        for (int c = 0; c < 8; ++c) {
          const int p = s.At(x + c, y + r);
          if (p == first) continue;
          if (second == -1) second = p;
          if (p != second) {
            two = false;
            break;
          }
          mask |= std::uint64_t{1} << (8 * r + c);
        }
      if (!two || second == -1) continue;
      int ink = second, background = first;
      if (!masks.contains(mask)) {
        ink = first;
        background = second;
        if (!masks.contains(~mask)) continue;
      }
      ++d.text[{ink, background}];
      // The marks below the cell: small specks on the background.
      for (int r = 8; r < 12 && y + r < s.height; ++r)
        for (int c = 0; c < 8; ++c) {
          const int p = s.At(x + c, y + r);
          if (p == background) continue;
          int same = 0;
          bool on_background = true;
          for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
              const int qx = x + c + dx, qy = y + r + dy;
              if (qx < 0 || qy < 0 || qx >= s.width || qy >= s.height) continue;
              const int q = s.At(qx, qy);
              same += q == p;
              if (std::abs(dx) <= 1 && std::abs(dy) <= 1 && q != p && q != background)
                on_background = false;
            }
          if (on_background && same <= 6) ++d.marks[{p, background}];
        }
    }
  return d;
}

// Every exercise at its easy level: its first screen, an answer given, the cursors moved and
// another answer, and the screen after leaving it (the results or the picture between screens); and
// the menus.
std::string EveryExerciseScript() {
  std::string script = "key Space\nkey Space\nshot menu.png\n";
  for (char e = '1'; e <= '5'; ++e) {
    const std::string n(1, e);
    script += "key " + n + "\nshot level" + n + ".png\nkey 1\nshot screen" + n +
              ".png\nkey Enter\nshot answered" + n + ".png\nkey Down\nkey Left\nshot moved" + n +
              ".png\nkey Enter\nshot again" + n + ".png\nkey Esc\nkey Space\nshot left" + n +
              ".png\nkey Space\nkey Space\n";
  }
  return script + "key " + testing::ExitMenuKey() + "\n";
}

std::vector<std::string> EveryExerciseShots() {
  std::vector<std::string> shots{"menu.png"};
  for (char e = '1'; e <= '5'; ++e)
    for (const char* kind : {"level", "screen", "answered", "moved", "again", "left"})
      shots.push_back(kind + std::string(1, e) + ".png");
  return shots;
}

TEST_F(ScreenOptions, HighContrastChangesOnlyTheColoursAndBringsEveryTextTo4Point5To1) {
  const std::string script = EveryExerciseScript();
  // By seed and shot: the default view and the high contrast. The seeds give right and wrong
  // answers in different places, and so the colours of both.
  std::map<std::string, std::pair<Shot, Shot>> shots;
  for (const char* seed : {"1", "3"})
    for (const bool contrast : {false, true}) {
      Run(script, std::string("--seed ") + seed + (contrast ? " --contrast high" : ""));
      for (const auto& name : EveryExerciseShots()) {
        auto& views = shots[std::string(seed) + " " + name];
        (contrast ? views.second : views.first) = Load(name);
      }
    }
  // Per colour pair: the lowest ratio seen by default and in high contrast.
  std::map<std::pair<int, int>, std::pair<double, double>> text_ratios, mark_ratios;
  for (const auto& [name, views] : shots) {
    SCOPED_TRACE(name);
    const Shot& n = views.first;
    const Shot& h = views.second;
    ASSERT_EQ(n.pixels, h.pixels) << "the frame is the same";
    ASSERT_NE(n.palette, h.palette);
    const Drawn d = FindDrawn(h);
    int glyphs = 0;
    for (const auto& [pair, count] : d.text) glyphs += count;
    EXPECT_GE(glyphs, 8) << "the screen shows text";
    if (name.find(" screen") != std::string::npos) {
      EXPECT_FALSE(d.marks.empty()) << "the screen shows marks";
    }
    auto check = [&](const auto& pairs, auto& ratios, const char* what) {
      for (const auto& [pair, count] : pairs) {
        const auto [ink, background] = pair;
        const double before = ContrastRatio(n.palette[ink], n.palette[background]);
        const double after = ContrastRatio(h.palette[ink], h.palette[background]);
        EXPECT_GE(after, 4.5) << what << " colour " << ink << " on " << background;
        auto [it, fresh] = ratios.try_emplace(pair, before, after);
        it->second = {std::min(it->second.first, before), std::min(it->second.second, after)};
      }
    };
    check(d.text, text_ratios, "text");
    check(d.marks, mark_ratios, "mark");
    // Text colours shown together stay told apart: they keep two thirds of their difference, or
    // of a difference of 30 where theirs is larger (20 is still plain at a glance).
    constexpr double APART = 30;
    std::set<int> inks;
    for (const auto& [pair, count] : d.text) inks.insert(pair.first);
    for (int a : inks)
      for (int b : inks) {
        if (a >= b) continue;
        const double before = ColourDifference(n.palette[a], n.palette[b]);
        const double after = ColourDifference(h.palette[a], h.palette[b]);
        EXPECT_GE(after, std::min(before, APART) * 2 / 3) << "colours " << a << " and " << b;
      }
  }
  for (const auto& [what, ratios] : {std::pair{"text", &text_ratios}, {"marks", &mark_ratios}})
    for (const auto& [pair, r] : *ratios)
      std::cout << what << " colour " << pair.first << " on " << pair.second << ": " << r.first
                << ":1 -> " << r.second << ":1\n";
}

}  // namespace
}  // namespace milim::testing
