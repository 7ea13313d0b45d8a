// The built-in melody block: header, counts, programs, velocities, ranges and lengths, the
// opening of the tune, chords under the tune, and channels that stay aligned as they loop.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "sound/soundb.h"

namespace milim {
namespace {

struct Element {
  std::uint8_t num, len;
};

std::vector<std::vector<Element>> Channels() {
  const std::uint8_t* m = MANGINA1;
  std::vector<std::vector<Element>> out(m[0]);
  int o = 7 + 2 * m[0];
  for (int c = 0; c < m[0]; ++c) {
    const int count = m[7 + 2 * c] | (m[8 + 2 * c] << 8);
    for (int i = 0; i < count; ++i, o += 2) out[c].push_back({m[o], m[o + 1]});
  }
  EXPECT_EQ(o, static_cast<int>(sizeof MANGINA1));
  return out;
}

int Ticks(const std::vector<Element>& ch) {
  int t = 0;
  for (auto e : ch)
    if (e.num < 0x80 || e.num == MELODY_REST) t += e.len + 1;
  return t;
}

TEST(Mangina1, HeaderAndCounts) {
  EXPECT_EQ(sizeof MANGINA1, 359u);
  EXPECT_EQ(MANGINA1[0], 4);
  EXPECT_EQ(Real48(MANGINA1 + 1), 2.0);
  const auto ch = Channels();
  ASSERT_EQ(ch.size(), 4u);
  EXPECT_EQ(ch[0].size(), 67u);
  for (int c = 1; c < 4; ++c) EXPECT_EQ(ch[c].size(), 35u);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(Ticks(ch[c]), 768) << "channel " << c;
}

TEST(Mangina1, TuneOpeningRangeAndLengths) {
  const auto tune = Channels()[0];
  const std::vector<std::pair<int, int>> head = {
      {0xFD, 5},    {0xF9, 0x18}, {0xFE, 0x7F}, {0x37, 0x07}, {0x39, 0x0F},
      {0x37, 0x07}, {0x35, 0x0F}, {0x34, 0x07}, {0x35, 0x07}, {0x32, 0x17}};
  for (std::size_t i = 0; i < head.size(); ++i) {
    EXPECT_EQ(tune[i].num, head[i].first) << i;
    EXPECT_EQ(tune[i].len, head[i].second) << i;
  }
  const std::set<int> lengths = {3, 7, 11, 15, 23, 31};
  for (std::size_t i = 3; i < tune.size(); ++i) {
    EXPECT_GE(tune[i].num, 47) << i;
    EXPECT_LE(tune[i].num, 60) << i;
    EXPECT_TRUE(lengths.count(tune[i].len)) << i;
  }
}

TEST(Mangina1, AccompanimentVoicesHoldChordsUnderTheTune) {
  const auto ch = Channels();
  const int programs[] = {29, 14, 3}, velocities[] = {96, 96, 80};
  for (int c = 1; c < 4; ++c) {
    const auto& v = ch[c];
    EXPECT_EQ(v[0].num, MELODY_PROGRAM);
    EXPECT_EQ(v[0].len, programs[c - 1]);
    EXPECT_EQ(v[1].num, MELODY_VOLUME);
    EXPECT_EQ(v[1].len, velocities[c - 1]);
    EXPECT_EQ(v[2].num, MELODY_REST);
    EXPECT_EQ(v[2].len, 7);
    for (int i = 3; i < 35; ++i) {
      EXPECT_GE(v[i].num, 48);
      EXPECT_LE(v[i].num, 59);
      EXPECT_EQ(v[i].len, i == 34 ? 15 : 23) << "channel " << c << " element " << i;
    }
  }
  // Each bar the three voices sound three different pitch classes, and with the tune's note at
  // the bar's first tick they spell a major or minor triad or a dominant seventh (bar 29 opens
  // with a suspension, resolved on its second beat).
  auto is_chord = [](const std::set<int>& classes) {
    const std::vector<std::set<int>> shapes = {{0, 4, 7}, {0, 3, 7}, {0, 4, 7, 10}};
    for (int root = 0; root < 12; ++root)
      for (const auto& shape : shapes) {
        bool inside = true;
        for (int pc : classes) inside = inside && shape.count((pc - root + 12) % 12) > 0;
        if (inside) return true;
      }
    return false;
  };
  int tune_t = 0;
  std::size_t ti = 3;
  for (int bar = 0; bar < 32; ++bar) {
    const int start = 8 + 24 * bar;
    while (tune_t + ch[0][ti].len + 1 <= start) tune_t += ch[0][ti++].len + 1;
    std::set<int> classes;
    for (int c = 1; c < 4; ++c) classes.insert(ch[c][3 + bar].num % 12);
    EXPECT_EQ(classes.size(), 3u) << "bar " << bar + 1;
    EXPECT_TRUE(is_chord(classes)) << "bar " << bar + 1;
    classes.insert((ch[0][ti].num + 24) % 12);
    if (bar != 28) {
      EXPECT_TRUE(is_chord(classes)) << "bar " << bar + 1;
    }
  }
}

}  // namespace
}  // namespace milim
