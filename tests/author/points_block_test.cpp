// The points block in milim-author: build writes it from the source's points (not for a source
// extract made from a file without one), check and extract read it back and tell of a block the
// game would ignore, and a file with a block is checked by every pointing rule.
#include "kinds/points_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "author.h"
#include "test_files.h"

namespace milim::author {
namespace {

namespace points = kinds::points;

// One screen of word pairs, unpointed but for the words under test.
std::string PairsSource(const std::string& heading, const std::string& first_item) {
  return heading + "kind: pairs\nscreen\n" + first_item +
         "\nאב = גד\nאב = גד\nאב = גד\nאב = גד\nהו\nזח\nטי\nכל\n";
}

std::string TextOf(const std::string& bytes) {
  return bytes.substr(0, bytes.find(points::kCtrlZ));
}

TEST(PointsBlockFile, TheCrcIsTheCommonOne) {
  EXPECT_EQ(points::Crc32Of("123456789"), 0xCBF43926u);
  EXPECT_EQ(points::Crc32Of(""), 0u);
}

TEST(PointsBlockFile, BuildWritesTheCodesOfEveryTextLineAfterTheText) {
  // כּוֹס = שָׁלוֹשׁ: the kaf's dagesh, the shin dots (display order: the last letter first).
  Diagnostics diag;
  const auto bytes = BuildExercise(PairsSource("", "כּוֹס = שָׁלוֹשׁ"), "TowW3.Txt", diag);
  ASSERT_TRUE(bytes) << FormatDiagnostic(diag.all().front());
  EXPECT_TRUE(diag.all().empty()) << FormatDiagnostic(diag.all().front());
  const std::string text = TextOf(*bytes);
  std::vector<std::string> lines = {"001", "2002"};
  for (int i = 0; i < 4; ++i) lines.insert(lines.end(), {"00", "00"});
  for (int i = 0; i < 4; ++i) lines.push_back("00");
  EXPECT_EQ(bytes->substr(text.size()),
            points::kCtrlZ + points::FormatBlock(points::Crc32Of(text), lines));
  const points::ParsedBlock parsed =
      points::ParseBlock(bytes->substr(text.size() + 1), points::Crc32Of(text));
  EXPECT_EQ(parsed.problem, "");
  EXPECT_EQ(parsed.lines, lines);
}

// A source that extract made from a file without a block holds only what its mark lines keep:
// it builds into that file again, with no block to repeat them.
TEST(PointsBlockFile, AnExtractedSourceOfAFileWithoutABlockBuildsWithoutOne) {
  Diagnostics diag;
  const auto bytes =
      BuildExercise(PairsSource("# Made by milim-author extract from TowW3.Txt.\n", "כוֹס = שָלוֹש"),
                    "TowW3.Txt", diag);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->find(points::kCtrlZ), std::string::npos);
}

// check tells of a block that the game ignores, and why; a valid one it passes in silence.
TEST(PointsBlockFile, CheckTellsOfABlockTheGameIgnores) {
  Diagnostics build;
  const std::string good = *BuildExercise(PairsSource("", "כּוֹס = שָׁלוֹשׁ"), "TowW3.Txt", build);
  const std::string text = TextOf(good);
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    return s.replace(s.find(from, text.size()), from.size(), to);
  };
  // A block of these codes for the file's text, its check value right.
  const auto block_of = [&](std::vector<std::string> lines) {
    return text + points::kCtrlZ + points::FormatBlock(points::Crc32Of(text), lines);
  };
  std::vector<std::string> codes(14, "00");
  codes[0] = "001";
  codes[1] = "2002";
  const struct {
    const char* name;
    std::string bytes;
    const char* message;  // empty: nothing to say
  } cases[] = {
      {"valid", good, ""},
      {"of another version", replaced("milim-points 1", "milim-points 2"), "of another version"},
      {"a wrong check value",
       [&] {
         std::string s = good;
         char& last = s[s.size() - 3];
         last = last == '0' ? '1' : '0';
         return s;
       }(),
       "its check value is wrong"},
      {"a dagesh in a letter without room",  // the alef of אב, shown last
       [&] {
         std::vector<std::string> lines = codes;
         lines[2] = "01";
         return block_of(lines);
       }(),
       "the codes for line 5 do not fit its text"},
      {"for another text",
       [&] {
         std::string s = good;
         s[0] = s[1];
         return s;
       }(),
       "made for another text"},
      {"fewer lines than the file has", block_of({"001", "2002"}), "fewer text lines"},
      {"not a block", text + points::kCtrlZ + "notes", "never read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Diagnostics diag;
    CheckExerciseFile(c.bytes, Kind::kPairs, diag);
    if (std::string(c.message).empty()) {
      EXPECT_TRUE(diag.all().empty()) << FormatDiagnostic(diag.all().front());
      continue;
    }
    ASSERT_EQ(diag.all().size(), 1u);
    EXPECT_EQ(diag.all()[0].severity, Severity::kWarning);
    EXPECT_NE(diag.all()[0].message.find(c.message), std::string::npos) << diag.all()[0].message;
  }
}

// A file with its block has every point of its source: check holds it to every pointing rule,
// as it would the source. Without a block, the rules ask for no more than mark lines keep.
TEST(PointsBlockFile, AFileWithItsBlockIsHeldToEveryPointingRule) {
  Diagnostics build;
  const std::string with_block = *BuildExercise(PairsSource("", "כּוֹס = שָׁלוֹש"), "TowW3.Txt", build);
  ASSERT_EQ(build.all().size(), 1u);  // the last ש has no dot
  for (const bool block : {true, false}) {
    SCOPED_TRACE(block ? "with the block" : "without it");
    Diagnostics diag;
    CheckExerciseFile(block ? with_block : TextOf(with_block), Kind::kPairs, diag);
    ASSERT_EQ(diag.all().size(), block ? 1u : 0u);
    if (block) {
      EXPECT_NE(diag.all()[0].message.find("shin or sin dot"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace milim::author
