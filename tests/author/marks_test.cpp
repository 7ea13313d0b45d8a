// Vowel points of a source text -> the mark codes of the exercise files, and back.
#include <gtest/gtest.h>

#include <string>

#include "diagnostics.h"
#include "hebrew_text.h"

namespace milim::author {
namespace {

LogicalText Encode(const std::string& utf8, Diagnostics& diag) {
  return EncodeSourceText(*DecodeUtf8(utf8), 1, diag);
}

// The code is the byte expected in marks, where a space means no mark. It is unsigned because the
// codes lie above 0x7F.
struct PointCase {
  const char* name;
  const char* text;  // one letter with its points, in the order a keyboard gives them
  unsigned char code;
};

TEST(MarkCodes, EachPointingGivesItsCode) {
  const PointCase cases[] = {
      {"hiriq", "\u05D1\u05B4", 0x87},
      {"hiriq dagesh", "\u05D1\u05BC\u05B4", 0x8B},
      {"tsere", "\u05D1\u05B5", 0x96},
      {"tsere dagesh", "\u05D1\u05B5\u05BC", 0x98},
      {"segol", "\u05D1\u05B6", 0x91},
      {"segol dagesh", "\u05D1\u05B6\u05BC", 0x82},
      {"sheva", "\u05D1\u05B0", 0x80},
      {"sheva dagesh", "\u05D1\u05B0\u05BC", 0x8C},
      {"patah", "\u05D1\u05B7", 0x94},
      {"patah dagesh", "\u05D1\u05B7\u05BC", 0x9A},
      {"qamats", "\u05D1\u05B8", 0x97},
      {"qamats dagesh", "\u05D1\u05B8\u05BC", 0x8E},
      {"qamats qatan", "\u05D1\u05C7", 0x97},
      {"hataf patah", "\u05D0\u05B2", 0x90},
      {"hataf patah dagesh", "\u05D1\u05B2\u05BC", 0x92},
      {"qubuts dagesh", "\u05D1\u05BB\u05BC", 0x81},
      {"holam", "\u05D1\u05B9", 0x85},
      {"holam dagesh", "\u05D1\u05BC\u05B9", 0x84},
      {"holam haser", "\u05D1\u05BA", 0x85},
      {"holam male", "\u05D5\u05B9", 0x85},
      {"shuruk", "\u05D5\u05BC", 0x99},
      {"vav with dagesh and qamats", "\u05D5\u05BC\u05B8", 0x8E},
      {"no point", "\u05D1", ' '},
      {"shin dot, no mark code", "\u05E9\u05C1", ' '},
      {"qubuts alone, the code with dagesh", "\u05D7\u05BB", 0x81},
      {"sin dot with qamats", "\u05E9\u05C2\u05B8", 0x97},
      {"meteg dropped", "\u05D1\u05B8\u05BD", 0x97},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    Diagnostics diag;
    const LogicalText t = Encode(c.text, diag);
    EXPECT_TRUE(diag.all().empty()) << FormatDiagnostic(diag.all().front());
    ASSERT_EQ(t.marks.size(), 1u);
    EXPECT_EQ(static_cast<unsigned char>(t.marks[0]), c.code);
  }
}

TEST(MarkCodes, EveryCodeDecodesToPointsThatEncodeBack) {
  int codes = 0;
  // The range has 27 values. Eight of them are no codes and are listed in the next test, which
  // leaves the 19 counted at the end.
  for (int b = 0x80; b <= 0x9A; ++b) {
    const auto code = static_cast<unsigned char>(b);
    const std::optional<Pointing> p = PointingOfCode(code);
    if (!p) continue;
    ++codes;
    SCOPED_TRACE(b);
    // The shuruk stands on a vav; every other code can stand on bet.
    const char letter = static_cast<char>(code == 0x99 ? 0x85 : 0x81);
    const std::u32string source = DecodeToSource({std::string(1, letter), std::string(1, b)});
    Diagnostics diag;
    const LogicalText again = EncodeSourceText(source, 1, diag);
    EXPECT_TRUE(diag.all().empty());
    // Dalet and bet both stand for qubuts with dagesh; bet is the one written.
    EXPECT_EQ(static_cast<unsigned char>(again.marks.at(0)), code == 0x83 ? 0x81 : code);
  }
  // Without this count the loop would also pass if PointingOfCode knew no code at all.
  EXPECT_EQ(codes, 19);
}

TEST(MarkCodes, LettersThatAreNotCodesMeanNoMark) {
  // The int{} forms give all the elements one type, which the braced list needs for its type to be
  // deduced.
  for (int b : {0x86, 0x88, 0x89, 0x8A, 0x8D, 0x8F, 0x93, 0x95, int{' '}, int{'3'}, int{';'}})
    EXPECT_FALSE(PointingOfCode(static_cast<unsigned char>(b))) << b;
}

struct ProblemCase {
  const char* name;
  const char* text;
  Severity severity;
  const char* message;
};

TEST(MarkCodes, PointsTheGameCannotDrawAreReported) {
  const ProblemCase cases[] = {
      {"hataf segol", "\u05D0\u05B1\u05DE\u05B6\u05EA", Severity::kError, "hataf segol"},
      {"hataf qamats", "\u05D0\u05B3", Severity::kError, "hataf qamats"},
      {"two vowels", "\u05D1\u05B4\u05B8", Severity::kError, "two vowels"},
      {"point on a digit", "3\u05B4", Severity::kError, "not a letter"},
      {"point before any letter", "\u05B4\u05D1", Severity::kError, "stands on no letter"},
      {"foreign combining mark", "\u05D1\u0301", Severity::kError, "combining mark"},
      {"character outside the code page", "\u05D1\u00E9", Severity::kError, "cannot be stored"},
      {"dagesh in het", "\u05D7\u05BC", Severity::kWarning, "dagesh on ח cannot be drawn"},
      {"dagesh in final pe", "\u05D0\u05E3\u05BC", Severity::kWarning,
       "dagesh on ף cannot be drawn"},
      {"shin dot on bet", "\u05D1\u05C1\u05B8", Severity::kWarning,
       "shin dot on ב cannot be drawn"},
      {"cantillation", "\u05D1\u0591\u05B8", Severity::kWarning, "cantillation"},
  };
  for (const ProblemCase& c : cases) {
    SCOPED_TRACE(c.name);
    Diagnostics diag;
    Encode(c.text, diag);
    ASSERT_EQ(diag.all().size(), 1u);
    EXPECT_EQ(diag.all()[0].severity, c.severity);
    EXPECT_EQ(diag.all()[0].line, 1);
    EXPECT_NE(diag.all()[0].message.find(c.message), std::string::npos) << diag.all()[0].message;
  }
}

// The points codes hold what the mark codes cannot: the dagesh wherever it stands (and only
// there), the shin and sin dots.
TEST(MarkCodes, ThePointsCodesHoldEveryDageshAndTheDots) {
  const struct {
    const char* name;
    const char* text;
    const char* marks;
    const char* points;
  } cases[] = {
      // תַּפּוּחַ: the dagesh of pe has no vowel of its own; the shuruk is the vav's dagesh.
      {"tapuah", "\u05EA\u05B7\u05BC\u05E4\u05BC\u05D5\u05BC\u05D7\u05B7", "\x9A \x99\x94", "1110"},
      // חֻלְצָה: qubuts without dagesh takes the code with one; the points code has none.
      {"hultsa", "\u05D7\u05BB\u05DC\u05B0\u05E6\u05B8\u05D4", "\x81\x80\x97 ", "0000"},
      // שָׂמֵחַ, שָׁלוֹשׁ: the sin and shin dots.
      {"sameah", "\u05E9\u05C2\u05B8\u05DE\u05B5\u05D7\u05B7", "\x97\x96\x94", "400"},
      {"shalosh", "\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05E9\u05C1", "\x97 \x85 ", "2002"},
      // A shin with dagesh and its dot (הַשֶּׁמֶשׁ).
      {"hashemesh", "\u05D4\u05B7\u05E9\u05C1\u05BC\u05B6\u05DE\u05B6\u05E9\u05C1", "\x94\x82\x91 ",
       "0302"},
      // Both dots on one shin: neither (the pointing rules tell of it).
      {"both dots", "\u05E9\u05C1\u05C2\u05B8", "\x97", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Diagnostics diag;
    const LogicalText t = Encode(c.text, diag);
    EXPECT_TRUE(diag.all().empty()) << FormatDiagnostic(diag.all().front());
    EXPECT_EQ(t.marks, c.marks);
    EXPECT_EQ(t.points, c.points);
    // And back: the source's points come back whole.
    Diagnostics again;
    EXPECT_EQ(EncodeSourceText(DecodeToSource(t), 1, again), t);
  }
}

TEST(MarkCodes, HebrewPunctuationBecomesAscii) {
  Diagnostics diag;
  // Maqaf becomes a hyphen, geresh an apostrophe and gershayim a double quote, all without a
  // report.
  const LogicalText t = Encode("\u05D1\u05BE\u05D0 \u05D0\u05F3 \u05D0\u05F4\u05D1", diag);
  EXPECT_TRUE(diag.all().empty());
  EXPECT_EQ(t.chars, "\x81-\x80 \x80' \x80\"\x81");
}

}  // namespace
}  // namespace milim::author
