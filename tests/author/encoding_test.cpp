// A source saved in another encoding than UTF-8 gets one message that names the likely encoding
// and how to save the file as UTF-8 (in Hebrew too), not an error on every line; a UTF-8 file
// with a damaged line still gets that line's error and the rest checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "author.h"
#include "hebrew_text.h"
#include "message_catalog.h"
#include "test_files.h"

namespace milim::author {
namespace {

using testing::FixturePath;
using testing::ReadBytes;

// The text with its Hebrew letters (and points, when `point_base` is not 0) as single bytes:
// Windows-1255 has alef at 0xE0 and sheva at 0xC0, ISO-8859-8 alef at 0xE0 and no points, code
// page 862 alef at 0x80 and no points. Points are left out where there are none.
std::string Recoded(const std::string& utf8, unsigned letter_base, unsigned point_base) {
  std::string out;
  const std::u32string text = DecodeUtf8(utf8).value();
  for (char32_t c : text) {
    if (c >= 0x05D0 && c <= 0x05EA) {
      out += static_cast<char>(letter_base + (c - 0x05D0));
    } else if (c >= 0x05B0 && c <= 0x05C2) {
      if (point_base) out += static_cast<char>(point_base + (c - 0x05B0));
    } else {
      out += EncodeUtf8(std::u32string(1, c));
    }
  }
  return out;
}

std::vector<Diagnostic> Problems(const std::string& bytes, const char* out = "TowW3.Txt") {
  Diagnostics diag("TowW3.txt");
  BuildExercise(bytes, out, diag);
  return diag.all();
}

TEST(Encoding, AFileInAnotherEncodingGetsOneMessageThatNamesIt) {
  const std::string source = ReadBytes(FixturePath("TowW3.txt"));  // line 5 is the first Hebrew
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("kind: pairs\n")) utf16 += std::string(1, c) + '\0';
  struct Case {
    const char* what;
    std::string bytes;
    int line;
    std::vector<std::string> told;  // parts of the one message
    const char* out = "TowW3.Txt";   // the game file built
  };
  const Case cases[] = {
      {"Windows-1255", Recoded(source, 0xE0, 0xC0), 5,
       {"look like Hebrew in Windows-1255;", "iconv -f windows-1255 -t utf-8 TowW3.txt",
        "UTF-8 in an editor"}},
      {"ISO-8859-8 (letters only)", Recoded(source, 0xE0, 0), 5,
       {"Windows-1255 or ISO-8859-8", "iconv -f windows-1255 -t utf-8 TowW3.txt"}},
      {"code page 862, as a game file", Recoded(source, 0x80, 0), 5,
       {"code page 862, the game's own", "milim-author extract", "iconv -f cp862"}},
      // No "kind:" line is read, so none is held against the name of the file built.
      {"UTF-16", utf16, 1, {"in UTF-16", "iconv -f utf-16 -t utf-8"}, "CompS3.Txt"},
      {"another encoding", "kind: pairs\nscreen\ncaf\xE9 = x\n", 3,
       {"not in UTF-8 from this line on", "UTF-8 in an editor"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Diagnostic> found = Problems(c.bytes, c.out);
    ASSERT_EQ(found.size(), 1u) << FormatDiagnostic(found.back());
    EXPECT_EQ(found[0].line, c.line);
    EXPECT_EQ(found[0].severity, Severity::kError);
    for (const std::string& part : c.told)
      EXPECT_NE(found[0].message.find(part), std::string::npos) << found[0].message;
    // The editor's Hebrew for it gives the same commands.
    const std::optional<MessageText> m = ClassifyMessage(found[0].message);
    ASSERT_TRUE(m) << "no template for: " << found[0].message;
    EXPECT_EQ(FillEnglish(*FindMessageTemplate(m->id), m->args), found[0].message);
    const std::string hebrew = HebrewMessage(found[0].message);
    for (const std::string& part : c.told) {
      if (part.starts_with("iconv") || part.starts_with("milim-author")) {
        EXPECT_NE(hebrew.find(part), std::string::npos) << hebrew;
      }
    }
  }
}

TEST(Encoding, ADamagedLineOfAUtf8FileIsItsOwnError) {
  std::string source = ReadBytes(FixturePath("TowW3.txt"));
  const std::size_t line7 = source.find("מַפְתֵּחַ");
  source.insert(line7, "\xE9");                                // line 7
  source.insert(source.find("screen 2"), "\xFF\nשֶׁמֶשׁ\n");  // line 16, and an extra word
  std::vector<std::string> found;
  for (const Diagnostic& d : Problems(source))
    if (d.severity == Severity::kError)
      found.push_back(std::to_string(d.line) + " " + d.message.substr(0, d.message.find(';')));
  EXPECT_EQ(found, (std::vector<std::string>{"7 the line is not valid UTF-8",
                                             "16 the line is not valid UTF-8",
                                             "4 the screen has 4 items and 5 extra words"}));
}

// check tells a source by its "kind:" line, whatever the encoding of the comments before it
// (it used to read such a file by its name, as a game file in code page 862).
TEST(Encoding, CheckTellsASourceInAnotherEncodingAsASource) {
  const auto dir = testing::ScratchDir();
  testing::WriteBytes(dir / "TowW3.txt",
                      "# " + Recoded("שלום", 0xE0, 0) + "\n" +
                          Recoded(ReadBytes(FixturePath("TowW3.txt")), 0xE0, 0xC0));
  std::ostringstream out, err;
  EXPECT_EQ(RunAuthor({"check", (dir / "TowW3.txt").string()}, out, err), 1);
  const std::string report = out.str();
  EXPECT_NE(report.find("TowW3.txt:1: the file is not in UTF-8: its bytes look like Hebrew in "
                        "Windows-1255 or ISO-8859-8"),
            std::string::npos)
      << report;
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
}

}  // namespace
}  // namespace milim::author
