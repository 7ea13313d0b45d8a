// milim-report's work: the records of a results file read line by line (a damaged line skipped
// with a warning that names it, the rest read on), and the teacher's page with them inside.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace milim::report {

struct ResultsRead {
  std::vector<nlohmann::json> records;  // in the file's order, each id once
  std::vector<std::string> skipped;     // "FILE:LINE" of each line left out
  std::vector<std::string> warnings;    // "FILE:LINE: why", one for each
};

// `text` is the file's content, `name` its name as the warnings give it.
ResultsRead ReadResults(std::string_view text, const std::string& name);

// The page with the records, the file's name and the time the report was made in it.
std::string ReportPage(std::string_view page, const ResultsRead& read, const std::string& name,
                       const std::string& made);

}  // namespace milim::report
