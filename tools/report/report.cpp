/*
 * Parses a results file of one JSON object a line, then writes the records into an HTML page as
 * embedded JSON. ReadResults gathers the skipped places and the warnings beside the records;
 * ReportPage puts the records and the skipped places in the page, while the warnings are left to
 * the caller.
 */
#include "report.h"

#include <set>

namespace milim::report {

namespace {

// Why `record` is not a run record, or "".
std::string NotARecord(const nlohmann::json& record) {
  if (!record.is_object()) return "not a JSON object";
  // contains is asked first, because operator[] on a const json requires that the key exists.
  for (const char* key : {"id", "time", "pupil", "exercise", "level"})
    if (!record.contains(key) || !record[key].is_string())
      return std::string("no text \"") + key + "\"";
  if (record["id"].get<std::string>().empty()) return "an empty \"id\"";
  if (!record.contains("items") || !record["items"].is_array()) return "no list \"items\"";
  return "";
}

}  // namespace

ResultsRead ReadResults(std::string_view text, const std::string& name) {
  ResultsRead read;
  std::set<std::string> ids;
  std::size_t line_number = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // After a last line without a newline this is text.size() + 1, which ends the loop as well.
    at = end + 1;
    // Counted before blank lines are passed over, so that the numbers in the warnings match the
    // file.
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    // With exceptions turned off, a line that does not parse gives a discarded value instead of
    // throwing.
    const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
    std::string why =
        record.is_discarded() ? "not JSON (a line cut short or edited?)" : NotARecord(record);
    // The test of why comes first: until NotARecord has found nothing wrong, "id" may be absent or
    // not text. A repeated id is dropped without a warning, and the first record stays.
    if (why.empty() && !ids.insert(record["id"].get<std::string>()).second) continue;  // kept once
    if (!why.empty()) {
      const std::string where = name + ":" + std::to_string(line_number);
      read.skipped.push_back(where);
      read.warnings.push_back(where + ": " + why + "; the line is skipped");
      continue;
    }
    read.records.push_back(record);
  }
  return read;
}

std::string ReportPage(std::string_view page, const ResultsRead& read, const std::string& name,
                       const std::string& made) {
  const nlohmann::json data = {
      {"file", name}, {"made", made}, {"records", read.records}, {"skipped", read.skipped}};
  // Inside a script element: "</" never closes it early.
  std::string json = data.dump();
  // JSON lets a slash be written with a backslash before it, so a parser gives back the same text.
  // Two characters become three, hence the search goes on at at + 3.
  for (std::size_t at = json.find("</"); at != std::string::npos; at = json.find("</", at + 3))
    json.replace(at, 2, "<\\/");
  const std::string_view slot =
      R"(<script type="application/json" id="embedded-records">null</script>)";
  const std::size_t at = page.find(slot);
  // The slot must match character for character; a page without it gives an empty string.
  if (at == std::string_view::npos) return {};
  std::string out(page.substr(0, at));
  out += R"(<script type="application/json" id="embedded-records">)";
  out += json;
  out += "</script>";
  out += page.substr(at + slot.size());
  return out;
}

}  // namespace milim::report
