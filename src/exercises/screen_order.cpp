#include "exercises/screen_order.h"

#include <algorithm>

#include "platform/platform.h"

namespace milim {

namespace {

// The bound the shuffle draws with for the place before `step` (1-based: step i swaps place
// i - 1), as the generator takes it.
std::uint16_t Bound(std::uint64_t step) {
  return static_cast<std::uint16_t>(step);
}

constexpr std::uint32_t NOT_WAITING = UINT32_MAX;

}  // namespace

// Steps go from `count` down to 2; step i swaps place i - 1 with the place it draws, which is
// below 65536. So from step 65537 up, a step's own place is never touched again: what it holds
// in the end is what the kept place it drew held just then. That is the place's first screen,
// unless a step before it in time (a higher step) drew the same kept place: then the screen of
// the lowest such step's own place. The kept places end with the screens the lowest steps that
// drew them put there, and the steps from 65536 down shuffle them as a whole.
void ShuffledOrder::Draw(std::uint64_t count) {
  count_ = count;
  loaded_ = UINT64_MAX;
  block_.clear();
  block_seeds_.clear();
  kept_.resize(static_cast<std::size_t>(std::min(count, kKeptPlaces)));
  for (std::size_t p = 0; p < kept_.size(); ++p) kept_[p] = p;
  if (count > kKeptPlaces)
    block_seeds_.resize(static_cast<std::size_t>((count - kKeptPlaces - 1) / kBlockPlaces + 1));
  for (std::uint64_t step = count; step > kKeptPlaces; --step) {
    kept_[platform::Random(Bound(step))] = step - 1;
    const std::uint64_t later = step - 1 - kKeptPlaces;  // the place, from the first not kept
    if (later % kBlockPlaces == 0)
      block_seeds_[static_cast<std::size_t>(later / kBlockPlaces)] = platform::RandSeed;
  }
  for (std::uint64_t step = kept_.size(); step > 1; --step)
    std::swap(kept_[static_cast<std::size_t>(step - 1)], kept_[platform::Random(Bound(step))]);
}

std::uint64_t ShuffledOrder::At(std::uint64_t place) {
  if (place < kept_.size()) return kept_[static_cast<std::size_t>(place)];
  const std::uint64_t later = place - kKeptPlaces;
  if (later / kBlockPlaces != loaded_) LoadBlock(later / kBlockPlaces);
  return block_[static_cast<std::size_t>(later % kBlockPlaces)];
}

// The block's places are steps first .. last. Each waits, on the kept place it drew, for the
// next higher step that drew the same place: the screen of that step's own place is the one it
// took. A place still waiting after the highest step took the kept place's own screen.
void ShuffledOrder::LoadBlock(std::uint64_t block) {
  const std::uint64_t first = kKeptPlaces + 1 + block * kBlockPlaces;
  const std::uint64_t last = std::min(count_, first + kBlockPlaces - 1);
  block_.assign(static_cast<std::size_t>(last - first + 1), 0);
  std::vector<std::uint32_t> waiting(kKeptPlaces, NOT_WAITING);
  std::uint64_t waiters = 0;
  std::int32_t seed = block_seeds_[static_cast<std::size_t>(block)];
  for (std::uint64_t step = first;; ++step) {
    const std::uint16_t place = platform::RandomAt(seed, Bound(step));
    if (waiting[place] != NOT_WAITING) {
      block_[waiting[place]] = step - 1;
      waiting[place] = NOT_WAITING;
      --waiters;
    }
    if (step <= last) {
      waiting[place] = static_cast<std::uint32_t>(step - first);
      ++waiters;
    }
    if (step == count_ || (step >= last && waiters == 0)) break;
    seed = platform::RandSeedBefore(seed);
  }
  for (std::size_t place = 0; place < waiting.size(); ++place)
    if (waiting[place] != NOT_WAITING) block_[waiting[place]] = place;
  loaded_ = block;
}

void ScreenStarts::Clear() {
  screens_.clear();
  offsets_.clear();
}

void ScreenStarts::Add(std::uint64_t screen, std::uint64_t offset) {
  if (!screens_.empty() && screen - screens_.back() < kScreensApart &&
      offset - offsets_.back() < kBytesApart)
    return;
  screens_.push_back(screen);
  offsets_.push_back(offset);
}

std::pair<std::uint64_t, std::uint64_t> ScreenStarts::MarkBefore(std::uint64_t screen) const {
  const auto after = std::upper_bound(screens_.begin(), screens_.end(), screen);
  if (after == screens_.begin()) return {0, 0};
  const auto i = static_cast<std::size_t>(after - screens_.begin() - 1);
  return {screens_[i], offsets_[i]};
}

}  // namespace milim
