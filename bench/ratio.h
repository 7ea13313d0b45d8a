// Benchmark pairs whose time ratio the benchmark program prints after its table:
//   MILIM_RATIO(BM_CLEARVIEWPORT, BM_Memset64000);
// prints "ratio BM_CLEARVIEWPORT / BM_Memset64000 = x.xx" (operation time / baseline time).
// Names are benchmark names as registered (a run name with arguments, like "BM_X/64", can be
// paired with MILIM_RATIO_NAMED).
#pragma once

#include <string>
#include <vector>

namespace milim::bench {

struct RatioPair {
  std::string operation;
  std::string baseline;
};

// Adds a pair; returns a dummy so that registration can run as a static initialiser.
int RegisterRatio(std::string operation, std::string baseline);
const std::vector<RatioPair>& Ratios();

}  // namespace milim::bench

#define MILIM_RATIO_CONCAT2(a, b) a##b
#define MILIM_RATIO_CONCAT(a, b) MILIM_RATIO_CONCAT2(a, b)
#define MILIM_RATIO_NAMED(operation, baseline)                                   \
  [[maybe_unused]] static const int MILIM_RATIO_CONCAT(milim_ratio_, __LINE__) = \
      ::milim::bench::RegisterRatio(operation, baseline)
#define MILIM_RATIO(operation, baseline) MILIM_RATIO_NAMED(#operation, #baseline)
