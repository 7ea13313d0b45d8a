// milim-report: the teacher's page of the pupils' results, as one self-contained HTML file with
// the records of the desktop's results file inside it, to open in any browser, print or pass on.
#include <CLI/CLI.hpp>
#include <ctime>
#include <iostream>

#include "platform/results_place.h"
#include "report.h"
#include "results_page.h"
#include "tool_cli.h"
#include "tool_files.h"

namespace {

// The largest results file read: some hundred thousand runs.
constexpr std::size_t MAX_RESULTS_BYTES = std::size_t{512} << 20;

std::string Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "milim-report: the pupils' results as one HTML page (the class at a glance, each pupil's "
      "runs\nand scores over time, the words the class misses most), with the records inside it.",
      "milim-report"};
  std::string results = milim::platform::DefaultResultsFile().string();
  std::string out = "report.html";
  app.add_option("--results", results,
                 "The results file (default $XDG_DATA_HOME/milim/results.jsonl)")
      ->option_text("FILE");
  app.add_option("--out", out, "The page to write (default report.html)")->option_text("FILE");
  if (auto code = milim::tools::ParseCommandLine(app, std::cout, std::cerr, argc, argv))
    return *code;

  std::string text;
  try {
    milim::tools::RefuseSameFile(results, out);
    text = milim::tools::InputFile(results).ReadAll(MAX_RESULTS_BYTES);
  } catch (const milim::tools::FileError& e) {
    std::cerr << "milim-report: " << results << " " << e.what() << "\n";
    return 1;
  }
  const milim::report::ResultsRead read = milim::report::ReadResults(text, results);
  for (const std::string& w : read.warnings) std::cerr << "milim-report: " << w << "\n";
  const std::string page =
      milim::report::ReportPage(milim::report::kResultsPage, read, results, Now());
  try {
    milim::tools::WriteWholeFile(out, page);
  } catch (const milim::tools::FileError& e) {
    std::cerr << "milim-report: " << out << " " << e.what() << "\n";
    return 1;
  }
  std::cout << out << ": " << read.records.size() << " records of " << results << "\n";
  return 0;
}
