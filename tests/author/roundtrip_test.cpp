// build -> extract -> build gives the same bytes, and extract reports files the game would read
// differently from what their author meant.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "author.h"
#include "platform/cp862.h"
#include "test_files.h"

namespace milim::author {
namespace {

using testing::FixturePath;
using testing::ReadBytes;

// A failed build is recorded without stopping the test, and the caller goes on with an empty
// string; ExtractReportsOddFiles therefore counts its lines before it indexes them.
std::string Built(const std::string& fixture) {
  Diagnostics diag;
  auto bytes = BuildExercise(ReadBytes(FixturePath(fixture)), fixture, diag);
  EXPECT_TRUE(bytes) << fixture;
  return bytes.value_or("");
}

// A file as it was before the points block: its text alone.
std::string WithoutBlock(const std::string& bytes) {
  return bytes.substr(0, bytes.find('\x1A'));
}

// Drops the CR LF after each line. The bytes must be empty or end in CR LF, because the scan moves
// on only past a pair it has found: "a\r\nb\r\n" is cut at 1 and at 4, start ends at 6, the size,
// and the result is {"a", "b"}.
std::vector<std::string> SplitCrLf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Undoes SplitCrLf. The last line gets its CR LF as well, so a split file joined again has its old
// bytes and a spoiled one differs only where it was changed.
std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

TEST(RoundTrip, BuildExtractBuildGivesTheSameBytes) {
  // std::pair deduces const char* from each literal, so names of different lengths still give one
  // pair type, which the braced list needs.
  for (const auto& [fixture, kind] :
       {std::pair{"TowW3.txt", Kind::kPairs}, std::pair{"CompS3.txt", Kind::kSentences},
        std::pair{"OutW3.txt", Kind::kOddWordOut}}) {
    SCOPED_TRACE(fixture);
    const std::string bytes = Built(fixture);
    Diagnostics extract_diag;
    const std::string source = ExtractExercise(bytes, kind, "x.Txt", extract_diag);
    // The message is formatted only when the check fails, which is when the list has a front() to
    // take.
    EXPECT_TRUE(extract_diag.all().empty()) << FormatDiagnostic(extract_diag.all().front());
    Diagnostics diag;
    const auto again = BuildExercise(source, fixture, diag);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, bytes);
  }
}

// With its points block a file gives back every point of its source; without one, the points
// its mark lines keep (no dagesh on a letter without a vowel, no shin dot), and says so.
TEST(RoundTrip, ExtractWritesReadingOrderWithPoints) {
  // The same fixture serves both cases. Without the block, the second line loses the dagesh of its
  // gimel (U+05BC after U+05D2) and the third its shin dot (U+05C1), while the vowels stay.
  const struct {
    const char* name;
    std::string bytes;
    const char* heading;
    std::vector<std::string> lines;
  } cases[] = {
      {"with its points block",
       Built("TowW3.txt"),
       "# Extracted by milim-author from TowW3.Txt, with every point",
       {"\nכֶּלֶב = עֶצֶם\n", "\nכֶּלֶב (קָטָן) = \u05D2\u05BC\u05D5\u05BC\u05E8\n",
        "\nיוֹם 1 = רִא\u05E9\u05C1וֹן\n"}},
      {"without one",
       WithoutBlock(Built("TowW3.txt")),
       "# Made by milim-author extract from TowW3.Txt.",
       {"\nכֶּלֶב = עֶצֶם\n", "\nכֶּלֶב (קָטָן) = גוּר\n", "\nיוֹם 1 = רִאשוֹן\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Diagnostics diag;
    const std::string source = ExtractExercise(c.bytes, Kind::kPairs, "TowW3.Txt", diag);
    EXPECT_TRUE(diag.all().empty()) << FormatDiagnostic(diag.all().front());
    EXPECT_TRUE(source.starts_with(c.heading)) << source;
    EXPECT_NE(source.find("kind: pairs\n"), std::string::npos);
    // The expected lines carry a line feed at both ends, so a match is a whole line of the source
    // and not a part of a longer one.
    for (const std::string& line : c.lines)
      EXPECT_NE(source.find(line), std::string::npos) << line << " not in\n" << source;
    // And back into the same bytes, block or none.
    Diagnostics again;
    EXPECT_EQ(BuildExercise(source, "TowW3.Txt", again).value_or(""), c.bytes);
  }
}

struct OddFile {
  const char* name;
  std::function<std::string(std::vector<std::string>)> spoil;  // from the 28 + 28 lines
  Severity severity;
  int line;
  const char* message;
};

TEST(RoundTrip, ExtractReportsOddFiles) {
  const std::vector<std::string> lines = SplitCrLf(WithoutBlock(Built("TowW3.txt")));
  // Two screens of 28 lines. The cases index up to l[29] and cut at 38, so another count must stop
  // the test here.
  ASSERT_EQ(lines.size(), 56u);
  const OddFile cases[] = {
      {"mark line without semicolon",
       [](auto l) {
         // Takes away the ";" that closes the mark line; the text line it belongs to is l[0], just
         // above.
         l[1].pop_back();
         return JoinCrLf(l);
       },
       Severity::kError, 2, "no \";\""},
      {"text after the semicolon",
       [](auto l) {
         l[3] += "  ";
         return JoinCrLf(l);
       },
       Severity::kError, 4, "2 characters after \";\""},
      {"mark line too short",
       [](auto l) {
         // One code fewer than the text line above has characters, with the ";" still in place.
         l[5].erase(0, 1);
         return JoinCrLf(l);
       },
       Severity::kError, 6, "codes for a text of"},
      {"line feeds only",
       [](auto l) {
         std::string s;
         for (const auto& x : l) s += x + "\n";
         return s;
       },
       Severity::kError, 1, "line feed without carriage return"},
      {"short last screen",
       [](auto l) {
         l.resize(38);
         return JoinCrLf(l);
       },
       Severity::kError, 29, "has 10 of its 28 lines"},
      {"empty line after the last screen", [](auto l) { return JoinCrLf(l) + "\r\n"; },
       Severity::kError, 57, "empty line after the last screen"},
      {"text after a Ctrl-Z", [](auto l) { return JoinCrLf(l) + "\x1A" + "junk"; },
       Severity::kWarning, 57, "Ctrl-Z"},
      {"qubuts written with dalet",
       [](auto l) {
         // Replaces the whole mark line, in the code page of the game file. The codes go by
         // column, so the space leaves the first letter without one.
         l[1] = " ד;"_cp862.view();  // under the middle letter of כלב
         return JoinCrLf(l);
       },
       Severity::kWarning, 2, "in its own form"},
      {"a code under a space",
       [](auto l) {
         // l[29] is the mark line of the second screen's first text line, l[28].
         l[29] = "ק;"_cp862.view();  // under the digit 3
         return JoinCrLf(l);
       },
       Severity::kError, 30, "not a letter"},
  };
  for (const OddFile& c : cases) {
    SCOPED_TRACE(c.name);
    Diagnostics diag("TowW3.Txt");
    ExtractExercise(c.spoil(lines), Kind::kPairs, "TowW3.Txt", diag);
    bool found = false;
    // One spoiled line may bring several reports, so it is enough that one of them matches in
    // line, severity and message together.
    for (const Diagnostic& d : diag.all())
      found = found || (d.line == c.line && d.severity == c.severity &&
                        d.message.find(c.message) != std::string::npos);
    EXPECT_TRUE(found) << (diag.all().empty() ? "nothing reported"
                                              : FormatDiagnostic(diag.all().front()));
  }
}

TEST(RoundTrip, AFileWithLineFeedsOnlyComesBackRepaired) {
  const std::string bytes = WithoutBlock(Built("OutW3.txt"));
  std::string lf_only;
  for (const std::string& l : SplitCrLf(bytes)) lf_only += l + "\n";
  Diagnostics diag;
  const std::string source = ExtractExercise(lf_only, Kind::kOddWordOut, "OutW3.Txt", diag);
  // The line feeds are an error, yet extract still returns a source that can be used: built again,
  // it gives the CR LF file that lf_only was made from.
  EXPECT_TRUE(diag.HasErrors());
  Diagnostics again;
  EXPECT_EQ(BuildExercise(source, "OutW3.Txt", again).value_or(""), bytes);
}

TEST(RoundTrip, ExtractCommandNeedsAKindItCanTell) {
  const auto dir = testing::ScratchDir();
  // The content is a good sentences file, but this name does not tell the kind, so extract must
  // refuse with 2 until --kind names it.
  testing::WriteBytes(dir / "mystery.Txt", Built("CompS3.txt"));
  std::ostringstream out, err;
  const std::string src = (dir / "back.txt").string();
  EXPECT_EQ(RunAuthor({"extract", (dir / "mystery.Txt").string(), src}, out, err), 2);
  EXPECT_EQ(
      RunAuthor({"extract", (dir / "mystery.Txt").string(), src, "--kind", "sentences"}, out, err),
      0);
  // No --kind is needed on the way back, though again.Txt tells no more than mystery.Txt did: the
  // source carries its own "kind:" line.
  EXPECT_EQ(RunAuthor({"build", src, (dir / "again.Txt").string()}, out, err), 0);
  EXPECT_EQ(ReadBytes(dir / "again.Txt"), ReadBytes(dir / "mystery.Txt"));
}

}  // namespace
}  // namespace milim::author
