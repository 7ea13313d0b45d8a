// milim-report: the records of a results file in the page it writes, each damaged line skipped
// and named while the others are read, a record found twice shown once, and no record text able
// to end the page's script early.
#include "report.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "support/files.h"

namespace milim::report {
namespace {

namespace fs = std::filesystem;

// The outcome of one run; exit_code stays -1 when the tool did not exit by itself, for example
// when a signal ended it, so a crash matches no expected code.
struct Ran {
  int exit_code = -1;
  std::string err;
};
// Runs milim-report with `args` (each quoted for the shell), its standard error collected.
Ran RunReport(const fs::path& dir, const std::vector<std::string>& args) {
  // The tool's path is a string literal from the build, joined to the quotes around it. The quotes
  // keep a path with spaces in one piece, so an argument must not hold a single quote itself.
  std::string cmd = "'" MILIM_REPORT_TOOL "'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  cmd += " >/dev/null 2>'" + (dir / "err.txt").string() + "'";
  const int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing::ReadAll(dir / "err.txt")};
}

// The records written into a page.
nlohmann::json Embedded(const std::string& page) {
  // Must match the page's tag to the letter, attribute order included. Without it the result is
  // JSON null, which the callers catch with is_object().
  const std::string open = R"(<script type="application/json" id="embedded-records">)";
  const std::size_t from = page.find(open);
  if (from == std::string::npos) return nullptr;
  const std::size_t start = from + open.size();
  // Cuts at the first closing tag, as a browser does: a record text that kept its own "</script>"
  // would leave half a JSON value here, and parse would throw.
  return nlohmann::json::parse(page.substr(start, page.find("</script>", start) - start));
}

TEST(ReadResults, DamagedLinesAreSkippedAndNamedAndTheRestRead) {
  const std::string good1 =
      R"({"id":"a","time":"t","pupil":"נועה","exercise":"e","level":"l","items":[]})";
  const std::string good2 =
      R"({"id":"b","time":"t","pupil":"Dan","exercise":"e","level":"l","items":[]})";
  // Eight lines: 1 good1, 2 good1 cut short, 3 empty, 4 an object with only an id, 5 an array
  // ending in CRLF, 6 good2 with CRLF, 7 good1 again, 8 good2 cut short with no newline.
  const std::string text = good1 + "\n" + good1.substr(0, 30) + "\n\n" + R"({"id":"c"})" + "\n" +
                           "[1,2]\r\n" + good2 + "\r\n" + good1 + "\n" + good2.substr(0, 12);
  const ResultsRead read = ReadResults(text, "class.jsonl");
  ASSERT_EQ(read.records.size(), 2u);
  EXPECT_EQ(read.records[0]["pupil"], "נועה");
  EXPECT_EQ(read.records[1]["id"], "b");
  EXPECT_EQ(read.skipped, (std::vector<std::string>{"class.jsonl:2", "class.jsonl:4",
                                                    "class.jsonl:5", "class.jsonl:8"}));
  ASSERT_EQ(read.warnings.size(), 4u);
  // rfind from position 0 tests the start only, leaving the rest of the message free to change.
  EXPECT_EQ(read.warnings[0].rfind("class.jsonl:2: not JSON", 0), 0u) << read.warnings[0];
  EXPECT_EQ(read.warnings[1].rfind("class.jsonl:4: no text \"time\"", 0), 0u) << read.warnings[1];
}

TEST(ReportPage, HoldsTheRecordsAndNoTextEndsItsScript) {
  ResultsRead read;
  read.records.push_back({{"id", "a"}, {"pupil", "</script><script>alert(1)</script>"}});
  const std::string page = ReportPage(
      R"(<p>x</p><script type="application/json" id="embedded-records">null</script><p>y</p>)",
      read, "r.jsonl", "2027-01-01 10:00");
  EXPECT_EQ(page.find("</script><script>alert"), std::string::npos);
  const nlohmann::json data = Embedded(page);
  ASSERT_TRUE(data.is_object()) << page;
  // The escaping is undone by the JSON parser, so the pupil's text comes back unchanged.
  EXPECT_EQ(data["records"][0]["pupil"], "</script><script>alert(1)</script>");
  EXPECT_EQ(data["file"], "r.jsonl");
  // The last 8 characters are the whole closing paragraph: what follows the replaced null is kept.
  EXPECT_EQ(page.substr(page.size() - 8), "<p>y</p>");
}

TEST(MilimReport, WritesThePageOfAFixtureAndWarnsOfItsDamagedLines) {
  testing::ScratchDir dir;
  const fs::path fixture = fs::path(MILIM_SOURCE_DIR) / "tests/report/fixtures/class.jsonl";
  const fs::path out = dir.path() / "report.html";
  const Ran r = RunReport(dir.path(), {"--results", fixture.string(), "--out", out.string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("class.jsonl:6: not JSON"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("class.jsonl:10: no text \"id\""), std::string::npos) << r.err;
  const nlohmann::json data = Embedded(testing::ReadAll(out));
  ASSERT_TRUE(data.is_object());
  EXPECT_EQ(data["records"].size(), 23u);
  EXPECT_EQ(data["skipped"].size(), 2u);
  // The page loads nothing from elsewhere.
  const std::string page = testing::ReadAll(out);
  EXPECT_EQ(page.find(" src="), std::string::npos);
  EXPECT_EQ(page.find("<link"), std::string::npos);

  // A results file that cannot be found ends the run with code 1 and is named, unlike damaged
  // lines, which still give 0.
  const Ran missing = RunReport(
      dir.path(), {"--results", (dir.path() / "none.jsonl").string(), "--out", out.string()});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("none.jsonl"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace milim::report
