// A shuffled run's screens: the order its whole screens are shown in, and where in the file each
// screen starts. Neither keeps a number for every screen, so that a file of millions of screens
// is shuffled in the memory of a few hundred kilobytes.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace milim {

// The order of `count` screens that a Fisher-Yates shuffle of their numbers gives: from the last
// place down to the second, the screen at the place is swapped with the one at the place that
// Random(place + 1) draws (the generator takes the bound's low 16 bits). Draw makes exactly
// those draws from RandSeed, and leaves RandSeed where they leave it; but it keeps only the
// first 65536 places and, for a later block of places, the generator's seed at its start: the
// block's screens are found again from the draws when it is reached.
class ShuffledOrder {
 public:
  void Draw(std::uint64_t count);
  // The screen (its number in the file, from 0) at `place` (from 0, below the count).
  std::uint64_t At(std::uint64_t place);

  // The places kept whole: every draw's swap, from the 65537th place up, lands among them.
  static constexpr std::uint64_t kKeptPlaces = 65536;
  // The places of a later block.
  static constexpr std::uint64_t kBlockPlaces = 65536;

 private:
  void LoadBlock(std::uint64_t block);

  std::uint64_t count_ = 0;
  std::vector<std::uint64_t> kept_;         // the screens of the first places
  std::vector<std::int32_t> block_seeds_;   // RandSeed after the draw of each block's first place
  std::uint64_t loaded_ = UINT64_MAX;       // the block in block_
  std::vector<std::uint64_t> block_;
};

// Where screens start in a file: a mark every few hundred screens or tens of kilobytes, from
// which a reader finds any screen by reading on over the lines of the ones before it.
class ScreenStarts {
 public:
  void Clear();
  // The start of screen `screen` (numbered from 0, in file order, each once).
  void Add(std::uint64_t screen, std::uint64_t offset);
  // The last mark at or before `screen`: its screen and offset.
  std::pair<std::uint64_t, std::uint64_t> MarkBefore(std::uint64_t screen) const;

  static constexpr std::uint64_t kScreensApart = 256;
  static constexpr std::uint64_t kBytesApart = 64 * 1024;

 private:
  std::vector<std::uint64_t> screens_, offsets_;
};

}  // namespace milim
