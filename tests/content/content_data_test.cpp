// data/ is built from content/: every exercise source in content/exercises, built afresh, must
// give exactly the bytes of its file in data/; the lists that excuse from the content rules (the
// words hspell cannot know, the allowed give-aways) stand in both; and the list of allowed
// give-aways holds only lines that still need it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "author.h"
#include "giveaway_rules.h"
#include "hebrew_text.h"
#include "source_format.h"

namespace milim::author {
namespace {

namespace fs = std::filesystem;

// The lambda takes unsigned char because std::tolower is undefined for negative values, and a
// plain char can hold a byte above 127 as one.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The game finds its files whatever their case; so does this test.
std::optional<fs::path> FindIgnoringCase(const fs::path& dir, const std::string& name) {
  // With an error_code, a folder that cannot be opened ends the loop at once and gives nullopt, so
  // the caller's ASSERT_TRUE reports the missing file instead of an exception ending the test.
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (Lower(it->path().filename().string()) == Lower(name)) return it->path();
  return std::nullopt;
}

const fs::path kSources = fs::path(MILIM_SOURCE_DIR) / "content" / "exercises";

// The exercise sources: the .txt files of content/exercises but the lists beside them.
std::vector<fs::path> ExerciseSources() {
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(kSources, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && Lower(it->path().extension().string()) == ".txt" &&
        it->path().filename() != kUnknownWordsFile &&
        it->path().filename() != kAllowedGiveawaysFile)
      found.push_back(it->path());
  std::sort(found.begin(), found.end());
  return found;
}

TEST(ContentAndData, EverySourceBuildsIntoItsDataFile) {
  const fs::path root = MILIM_SOURCE_DIR;
  const std::vector<fs::path> found = ExerciseSources();
  // data/ is built from these sources: none at all means they were lost, not that all is well.
  ASSERT_FALSE(found.empty()) << "no exercise sources in " << kSources;

  const fs::path out_dir = fs::path(MILIM_BINARY_DIR) / "test-scratch" / "content";
  fs::remove_all(out_dir);
  fs::create_directories(out_dir);
  for (const fs::path& source : found) {
    const std::string name = source.stem().string() + ".Txt";
    SCOPED_TRACE(source.filename().string());
    const fs::path built = out_dir / name;
    std::ostringstream out, err;
    std::vector<std::string> args = {"build", source.string(), built.string()};
    if (MILIM_STRICT_CONTENT) args.push_back("--strict");
    ASSERT_EQ(RunAuthor(args, out, err), 0) << err.str();
    const std::optional<fs::path> data = FindIgnoringCase(root / "data", name);
    ASSERT_TRUE(data) << "data/" << name << " is missing; build it with the exercise-data target";
    EXPECT_TRUE(ReadBytes(built) == ReadBytes(*data))
        << "data/" << data->filename().string() << " differs from what " << source.filename()
        << " builds; rebuild it with the exercise-data target";
  }
  // The lists that excuse from the content rules go with the data, as it is installed.
  for (std::string_view list : {kUnknownWordsFile, kAllowedGiveawaysFile})
    EXPECT_TRUE(ReadBytes(kSources / list) == ReadBytes(root / "data" / list))
        << "data/" << list << " differs from content/exercises/" << list
        << "; copy it with the exercise-data target";
}

// Every game file of data/ turned back into a source builds again, --strict, without a word and
// into the same bytes: the points a game file cannot keep are not asked of its source.
TEST(ContentAndData, EveryGameFileExtractedBuildsCleanIntoItself) {
  const fs::path data = fs::path(MILIM_SOURCE_DIR) / "data";
  const fs::path out_dir = fs::path(MILIM_BINARY_DIR) / "test-scratch" / "content-extracted";
  fs::remove_all(out_dir);
  fs::create_directories(out_dir / "sources");
  fs::create_directories(out_dir / "built");
  const std::string list = (data / kUnknownWordsFile).string();
  for (const std::string& name : ExerciseFileNames()) {
    SCOPED_TRACE(name);
    const std::optional<fs::path> game_file = FindIgnoringCase(data, name);
    ASSERT_TRUE(game_file);
    const std::string source = (out_dir / "sources" / fs::path(name).stem()).string() + ".txt";
    const fs::path built = out_dir / "built" / name;
    std::ostringstream out, err;
    ASSERT_EQ(RunAuthor({"extract", game_file->string(), source}, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    ASSERT_EQ(RunAuthor({"build", "--strict", "--unknown-words", list, "--allowed-giveaways",
                         (data / kAllowedGiveawaysFile).string(), source, built.string()},
                        out, err),
              0)
        << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(ReadBytes(built) == ReadBytes(*game_file));
  }
}

// A line mended or gone must not leave its excuse behind for the next line written the same way.
TEST(ContentAndData, EveryAllowedGiveawayIsStillNeeded) {
  Diagnostics list_problems{std::string(kAllowedGiveawaysFile)};
  const AllowedGiveaways allowed =
      ReadAllowedGiveaways(ReadBytes(kSources / kAllowedGiveawaysFile), list_problems);
  for (const Diagnostic& d : list_problems.all()) ADD_FAILURE() << FormatDiagnostic(d);
  std::set<std::string> excused;
  for (const fs::path& source : ExerciseSources()) {
    Diagnostics ignored;
    const Exercise exercise = ParseSource(ReadBytes(source), ignored);
    GiveawayCheck check(exercise.kind, &allowed, ignored);
    for (const Screen& screen : exercise.screens) check.Add(screen);
    excused.insert(check.excused().begin(), check.excused().end());
  }
  for (const auto& [key, reason] : allowed) {
    std::u32string line;
    for (char c : key) line += c == '=' ? U'=' : FromCp862(static_cast<unsigned char>(c));
    EXPECT_TRUE(excused.count(key))
        << "\"" << EncodeUtf8(line) << "\" is listed in " << kAllowedGiveawaysFile
        << " but gives nothing away any more (" << reason << ")";
  }
}

}  // namespace
}  // namespace milim::author
