// The benchmark program: runs every registered benchmark, shows the usual table, then prints
// the ratio of each registered pair (ratio.h).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ratio.h"

namespace milim::bench {

namespace {
std::vector<RatioPair>& Registry() {
  static std::vector<RatioPair> pairs;
  return pairs;
}
}  // namespace

int RegisterRatio(std::string operation, std::string baseline) {
  Registry().push_back({std::move(operation), std::move(baseline)});
  return 0;
}

const std::vector<RatioPair>& Ratios() {
  return Registry();
}

namespace {

// The console table, plus the time per iteration of each run for the ratios.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  explicit CollectingReporter(OutputOptions options) : ConsoleReporter(options) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      // With repetitions, the mean (reported after the single runs) stands for the benchmark.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
      seconds_[run.run_name.str()] = run.GetAdjustedRealTime();
    }
  }

  void PrintRatios() const {
    for (const RatioPair& pair : Ratios()) {
      const auto op = seconds_.find(pair.operation);
      const auto base = seconds_.find(pair.baseline);
      if (op == seconds_.end() || base == seconds_.end() || base->second <= 0) continue;
      std::printf("ratio %s / %s = %.2f\n", pair.operation.c_str(), pair.baseline.c_str(),
                  op->second / base->second);
    }
    std::fflush(stdout);
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace
}  // namespace milim::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Colours only on a terminal, so that a log or a pipe gets plain text.
  milim::bench::CollectingReporter reporter(isatty(fileno(stdout))
                                                ? benchmark::ConsoleReporter::OO_ColorTabular
                                                : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
