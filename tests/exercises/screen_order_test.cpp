// The shuffled order of a file's screens, kept in a few hundred kilobytes however many screens
// there are: the order a Fisher-Yates shuffle of every screen's number gives from the same seed,
// with the same draws, across the places it keeps whole and the blocks it finds again.
#include "exercises/screen_order.h"

#include <gtest/gtest.h>

#include <vector>

#include "exercise_fixtures.h"
#include "platform/platform.h"

namespace milim {
namespace {

using testing::WholeShuffle;

TEST(ShuffledOrder, IsTheWholeShuffleWithTheSameDraws) {
  constexpr std::uint64_t kept = ShuffledOrder::kKeptPlaces, block = ShuffledOrder::kBlockPlaces;
  struct Case {
    std::uint64_t count;
    std::int32_t seed;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 5}, Case{13, 1234}, Case{kept - 1, 7},
                       Case{kept, -5}, Case{kept + 1, 99}, Case{kept + 2 * block + 17, 3},
                       Case{kept + 3 * block, 123456789}}) {
    SCOPED_TRACE(::testing::Message() << c.count << " screens, seed " << c.seed);
    platform::RandSeed = c.seed;
    const std::vector<std::uint64_t> want = WholeShuffle(c.count);
    const std::int32_t seed_after = platform::RandSeed;
    platform::RandSeed = c.seed;
    ShuffledOrder order;
    order.Draw(c.count);
    EXPECT_EQ(platform::RandSeed, seed_after) << "the draws after the shuffle would change";
    std::vector<std::uint64_t> got;
    for (std::uint64_t place = 0; place < c.count; ++place) got.push_back(order.At(place));
    EXPECT_EQ(got, want);
    // Out of order too: a block is found again whenever its place is asked for.
    if (c.count > kept + block) {
      for (std::uint64_t place : {c.count - 1, kept, kept + block, std::uint64_t{0}, kept - 1})
        EXPECT_EQ(order.At(place), want[place]) << "place " << place;
    }
  }
}

// The marks: one at the first screen, then whenever enough screens or bytes have passed.
TEST(ScreenStarts, MarksEnoughScreensOrBytesApart) {
  ScreenStarts starts;
  std::uint64_t offset = 0;
  for (std::uint64_t screen = 0; screen < 1000; ++screen) {
    starts.Add(screen, offset);
    offset += screen == 600 ? ScreenStarts::kBytesApart : 100;  // screen 600 is a long one
  }
  struct Case {
    std::uint64_t screen, marked, offset;
  };
  const std::uint64_t after_long = 60000 + ScreenStarts::kBytesApart;  // screen 601's start
  for (const Case c : {Case{0, 0, 0}, Case{255, 0, 0}, Case{256, 256, 25600}, Case{600, 512, 51200},
                       Case{601, 601, after_long}, Case{999, 857, after_long + 25600}}) {
    SCOPED_TRACE(c.screen);
    const auto [marked, at] = starts.MarkBefore(c.screen);
    EXPECT_EQ(marked, c.marked);
    EXPECT_EQ(at, c.offset);
  }
}

}  // namespace
}  // namespace milim
