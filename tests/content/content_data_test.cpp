// data/ is built from content/: every exercise source in content/exercises, built afresh, must
// give exactly the bytes of its file in data/, and the list of the words hspell cannot know
// stands in both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "author.h"

namespace milim::author {
namespace {

namespace fs = std::filesystem;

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
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (Lower(it->path().filename().string()) == Lower(name)) return it->path();
  return std::nullopt;
}

TEST(ContentAndData, EverySourceBuildsIntoItsDataFile) {
  const fs::path root = MILIM_SOURCE_DIR;
  const fs::path sources = root / "content" / "exercises";
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(sources, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && Lower(it->path().extension().string()) == ".txt" &&
        it->path().filename() != kUnknownWordsFile)
      found.push_back(it->path());
  std::sort(found.begin(), found.end());
  // data/ is built from these sources: none at all means they were lost, not that all is well.
  ASSERT_FALSE(found.empty()) << "no exercise sources in " << sources;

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
  // The list of the words hspell cannot know goes with the data, as it is installed.
  EXPECT_TRUE(ReadBytes(sources / kUnknownWordsFile) ==
              ReadBytes(root / "data" / kUnknownWordsFile))
      << "data/" << kUnknownWordsFile << " differs from content/exercises/" << kUnknownWordsFile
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
    ASSERT_EQ(
        RunAuthor({"build", "--strict", "--unknown-words", list, source, built.string()}, out, err),
        0)
        << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(ReadBytes(built) == ReadBytes(*game_file));
  }
}

}  // namespace
}  // namespace milim::author
