// The shuffled order of a large file's screens (3 million: the game's word pairs repeated to
// 512 MB): drawing it and finding its first block of later places again, against the shuffle
// over an array of every screen's number whose order it gives.
#include <benchmark/benchmark.h>

#include <numeric>
#include <utility>
#include <vector>

#include "exercises/screen_order.h"
#include "platform/platform.h"
#include "ratio.h"

namespace {

constexpr std::uint64_t kScreens = 3'000'000;

void BM_ShuffledOrderDrawAndFirstBlock(benchmark::State& state) {
  for (auto _ : state) {
    milim::platform::RandSeed = 1;
    milim::ShuffledOrder order;
    order.Draw(kScreens);
    benchmark::DoNotOptimize(order.At(milim::ShuffledOrder::kKeptPlaces));
  }
}
BENCHMARK(BM_ShuffledOrderDrawAndFirstBlock)->Unit(benchmark::kMillisecond);

void BM_WholeShuffleOfEveryScreen(benchmark::State& state) {
  std::vector<std::uint64_t> screens(kScreens);
  for (auto _ : state) {
    milim::platform::RandSeed = 1;
    std::iota(screens.begin(), screens.end(), 0);
    for (std::uint64_t step = kScreens; step > 1; --step)
      std::swap(screens[step - 1],
                screens[milim::platform::Random(static_cast<std::uint16_t>(step))]);
    benchmark::DoNotOptimize(screens.data());
  }
}
BENCHMARK(BM_WholeShuffleOfEveryScreen)->Unit(benchmark::kMillisecond);

MILIM_RATIO(BM_ShuffledOrderDrawAndFirstBlock, BM_WholeShuffleOfEveryScreen);

}  // namespace
