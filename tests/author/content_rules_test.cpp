// The content rules: pointing, blanks as long as their answers, bank words of every answer's
// length, odd words spread over the places of their rows, spelling; warnings that --strict
// makes errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "author.h"
#include "hebrew_text.h"
#include "pointing_rules.h"
#include "test_files.h"

namespace milim::author {
namespace {

namespace fs = std::filesystem;

struct PointingCase {
  const char32_t* text;
  const char* rule;  // a part of the one message expected; nullptr: correct, nothing to say
};

std::vector<Diagnostic> Pointing(std::u32string_view text, PointsKnown known) {
  Diagnostics diag;
  diag.set_strict(true);
  CheckPointing(text, 7, known, diag);
  return diag.all();
}

void ExpectPointing(const PointingCase& c, PointsKnown known) {
  SCOPED_TRACE(EncodeUtf8(c.text));
  const std::vector<Diagnostic> found = Pointing(c.text, known);
  if (!c.rule) {
    for (const Diagnostic& d : found) ADD_FAILURE() << "correct Hebrew flagged: " << d.message;
    return;
  }
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].message.find(c.rule), std::string::npos) << found[0].message;
  EXPECT_EQ(found[0].line, 7);
  EXPECT_EQ(found[0].severity, Severity::kError);
}

TEST(PointingRules, CorrectModernPointingPasses) {
  const PointingCase cases[] = {
      // The article before gutturals, also merged into בְּ, לְ, כְּ and after other prefixes.
      {U"הֶחָתוּל הֶעָנָן הָאִישׁ הָעִיר הָרֹאשׁ הָהָר הֶהָרִים הַחֹרֶף", nullptr},
      {U"לֶחָתוּל בָּאָרוֹן לָעִיר וְהֶחָתוּל מֵהָעִיר שֶׁהָאִישׁ", nullptr},
      {U"הַכֶּלֶב הַיְּלָדִים הַיְלָדִים בַּגַּן לַמָּה", nullptr},
      // Words that only begin like an article.
      {U"כַּאֲשֶׁר הַרְגָּשָׁה הַרְבֵּה הַאִם כַּעַס בַּעַל לַעַג בַּיִת הָלַךְ הֶחְלִיט", nullptr},
      // Patah genuvah, and the finals that need none.
      {U"יָרֵחַ תַּפּוּחַ רוּחַ גָּבֹהַּ רֵיחַ לוֹחַ מָשִׁיחַ שׂוֹמֵעַ", nullptr},
      {U"אָח פָּח לָהּ פֹּה שָׂדֶה", nullptr},
      // Dagesh at the start of words; a maqaf's continuation and a geresh are left alone.
      {U"בַּיִת גַּן דֶּלֶת תּוֹר כְּלָבִים פִּיל גִּ'ירָפָה", nullptr},
      // Final forms, abbreviations and a letter named by itself.
      {U"מֶלֶךְ שָׁלוֹם גַּן אַף עֵץ צה\"ל מ", nullptr},
      {U"3 שְׂמֵחִים, A ___ שֶׁמֶשׁ!", nullptr},
  };
  for (const PointingCase& c : cases) ExpectPointing(c, PointsKnown::kAll);
}

TEST(PointingRules, EachBreachIsFound) {
  const PointingCase cases[] = {
      {U"הַחָתוּל", "before ח with qamats the article is ה with segol"},
      {U"לַחָתוּל", "the article is ל with segol"},
      {U"הָחָתוּל", "before ח with qamats the article is ה with segol"},
      {U"הַעָנָן", "with segol (or qamats, when that qamats is stressed)"},
      {U"הַאִישׁ", "before א the article is ה with qamats"},
      {U"הַעִיר", "before ע the article is ה with qamats"},
      {U"וְהַרֹאשׁ", "before ר the article is ה with qamats"},
      {U"בַּאָרוֹן", "before א the article is ב with qamats"},
      {U"הַכֶלֶב", "כ takes a dagesh"},
      {U"יָרֵח", "final ח after a long vowel takes a patah"},
      {U"רוּחָ", "final ח after a long vowel takes a patah"},
      {U"גָּבֹהּ", "final ה with mappiq after a long vowel"},
      {U"בַיִת", "ב at the start of a word takes a dagesh"},
      {U"תַפּוּחַ", "ת at the start of a word takes a dagesh"},
      {U"שֶמֶשׁ", "ש without its shin or sin dot"},
      {U"שֶׁׂמֶשׁ", "both the shin and the sin dot"},
      {U"סֵףֶר", "final ף inside a word; write פ"},
      {U"מֶלֶכ", "כ at the end of a word; write the final form ך"},
      {U"שָׁלוֹמ", "מ at the end of a word"},
  };
  for (const PointingCase& c : cases) ExpectPointing(c, PointsKnown::kAll);
}

TEST(PointingRules, KafAndPeAtTheStartOnlyWarnEvenWhenStrict) {
  // A loanword may begin with kh or f, so these stay warnings.
  for (const char32_t* text : {U"פָלָאפֶל", U"כַלְבָּה"}) {
    const std::vector<Diagnostic> found = Pointing(text, PointsKnown::kAll);
    ASSERT_EQ(found.size(), 1u) << EncodeUtf8(text);
    EXPECT_EQ(found[0].severity, Severity::kWarning);
    EXPECT_NE(found[0].message.find("unless the word is a loanword"), std::string::npos);
  }
}

TEST(PointingRules, StoredTextsLeaveWhatTheFileNoLongerHolds) {
  // An exercise file holds no shin dots and no dagesh on a letter without a vowel: the rules
  // that need them say nothing, the others still apply.
  const PointingCase cases[] = {
      {U"שֶמֶש", nullptr},
      {U"גָּבֹה", nullptr},
      {U"סוֹפ", nullptr},
      {U"הַחָתוּל", "article is ה with segol"},
      {U"רוּח", "takes a patah"},
  };
  for (const PointingCase& c : cases) ExpectPointing(c, PointsKnown::kAsStored);
}

std::string SentenceSource(const std::vector<std::string>& lines) {
  std::string s = "kind: sentences\nscreen\n";
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// A screen whose answers all have a partner of their length in the bank: 3, 3, 5, 4, 6.
const std::vector<std::string> kGoodSentences = {
    "הכלב ___ עצם = אכל", "דני ___ לבית הספר = הלך", "יש לי 3 _____ = כלבים",
    "אמא ____ עוגה = אופה", "______ הילדים בגן = משחקים", "חתולים", "ספרים", "ישנה", "ישב",
};

TEST(SentenceRules, BlanksAndBankLengths) {
  struct Case {
    const char* name;
    int index;
    const char* line;
    int expected_line;
    const char* message;
  };
  const Case cases[] = {
      {"blank longer than the answer", 0, "הכלב _____ עצם = אכל", 3, "the blank has 5"},
      {"answer alone in its length", 6, "רץ", 5, "the answer \"כלבים\" is the only word"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = kGoodSentences;
    lines[static_cast<std::size_t>(c.index)] = c.line;
    const std::string source = SentenceSource(lines);
    for (bool strict : {false, true}) {
      Diagnostics diag;
      diag.set_strict(strict);
      const auto bytes = BuildExercise(source, "out.Txt", diag);
      ASSERT_EQ(diag.all().size(), 1u);
      const Diagnostic& d = diag.all().front();
      EXPECT_EQ(d.line, c.expected_line);
      EXPECT_NE(d.message.find(c.message), std::string::npos) << d.message;
      EXPECT_EQ(d.severity, strict ? Severity::kError : Severity::kWarning);
      EXPECT_EQ(bytes.has_value(), !strict);
    }
  }
}

TEST(SentenceRules, ThreeUnderscoresMakeABlankAsLongAsTheAnswer) {
  std::vector<std::string> lines = kGoodSentences;
  std::vector<std::string> written = kGoodSentences;
  lines[2] = "יש לי 3 ___ = כלבים";
  lines[4] = "___ הילדים בגן = מְשַׂחֲקִים";  // points are not counted
  written[4] = "______ הילדים בגן = מְשַׂחֲקִים";
  Diagnostics diag, plain;
  diag.set_strict(true);
  const auto widened = BuildExercise(SentenceSource(lines), "out.Txt", diag);
  ASSERT_TRUE(widened);
  EXPECT_TRUE(diag.all().empty());
  EXPECT_EQ(*widened, BuildExercise(SentenceSource(written), "out.Txt", plain).value());
  // Other lengths are kept as written.
  lines[2] = "יש לי 3 ____ = כלבים";
  Diagnostics short_blank;
  EXPECT_FALSE(BuildExercise(SentenceSource(lines), "out.Txt", short_blank));
}

std::string RowSource(const std::vector<std::string>& rows) {
  std::string s = "kind: odd-word-out\nscreen\n";
  for (const std::string& r : rows) s += r + "\n";
  return s;
}

TEST(OddWordRules, NoPlaceHoldsMoreThanAThirdOfTheRows) {
  // Nine rows with the odd word last (leftmost on the screen) but in two rows.
  std::vector<std::string> rows(9, "אדם כחל ירק צהב כסא = כסא");
  rows[0] = "כסא אדם כחל ירק צהב = כסא";
  rows[1] = "אדם כסא כחל ירק צהב = כסא";
  Diagnostics diag;
  const auto bytes = BuildExercise(RowSource(rows), "OutW3.Txt", diag);
  ASSERT_TRUE(bytes);
  ASSERT_EQ(diag.all().size(), 1u);
  // Rows are lines 3..11; the fourth row at place 5 (line 8) is the first beyond three.
  EXPECT_EQ(diag.all()[0].line, 8);
  EXPECT_NE(diag.all()[0].message.find("word 5 of its row (in reading order) in 7 of the file's 9"),
            std::string::npos)
      << diag.all()[0].message;

  // The game file, in display order, tells the same places.
  Diagnostics check;
  CheckExerciseFile(*bytes, Kind::kOddWordOut, check);
  ASSERT_EQ(check.all().size(), 1u);
  EXPECT_NE(check.all()[0].message.find("word 5 of its row"), std::string::npos);

  // Three rows at each of three places pass.
  rows[2] = rows[3] = rows[0];
  rows[4] = rows[5] = rows[1];
  Diagnostics spread;
  BuildExercise(RowSource(rows), "OutW3.Txt", spread);
  EXPECT_TRUE(spread.all().empty()) << FormatDiagnostic(spread.all().front());
}

TEST(StrictRules, OnlyTheContentRulesBecomeErrors) {
  // שֶׁרִיףּ loses the dagesh of its final pe, which even the full view cannot draw: a warning
  // even when strict.
  std::vector<std::string> lines = kGoodSentences;
  lines[7] = "\u05E9\u05C1\u05B6\u05E8\u05B4\u05D9\u05E3\u05BC";
  Diagnostics diag;
  diag.set_strict(true);
  EXPECT_TRUE(BuildExercise(SentenceSource(lines), "out.Txt", diag));
  ASSERT_EQ(diag.all().size(), 1u);
  EXPECT_EQ(diag.all()[0].severity, Severity::kWarning);
  EXPECT_NE(diag.all()[0].message.find("dagesh on ף cannot be drawn"), std::string::npos)
      << diag.all()[0].message;
}

// A source that extract wrote says so in its first comment, and holds the points a game file
// keeps: no shin or sin dot, no dagesh on a letter without a vowel. The rules ask it for no
// more, and still for everything else (here the article's vowel).
TEST(StrictRules, AnExtractedSourceIsHeldToWhatAGameFileKeeps) {
  std::vector<std::string> lines = kGoodSentences;
  lines[0] = "הַחָתוּל ___ עצם = אכל";
  lines[1] = "דני ___ בוּעוֹת שֶמֶש כוֹס = הלך";
  const std::string source = SentenceSource(lines);
  struct Case {
    std::string heading;
    std::vector<std::string> found;  // line in the source, severity, message up to its colon
  };
  const Case cases[] = {
      {"# Made by milim-author extract from CompS3.Txt.\n# more words\n", {"3 error in \"הַחָתוּל\""}},
      {"# A source of my own.\n",
       {"3 error in \"הַחָתוּל\"", "4 error in \"בוּעוֹת\"", "4 error in \"שֶמֶש\"",
        "4 warning in \"כוֹס\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    Diagnostics diag;
    diag.set_strict(true);
    BuildExercise(c.heading + source, "CompS3.Txt", diag);
    std::vector<std::string> found;
    const int heading_lines =
        static_cast<int>(std::count(c.heading.begin(), c.heading.end(), '\n'));
    for (const Diagnostic& d : diag.all())
      found.push_back(std::to_string(d.line - heading_lines) + " " +
                      (d.severity == Severity::kError ? "error " : "warning ") +
                      d.message.substr(0, d.message.find(':')));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.found);
  }
}

TEST(StrictRules, CheckTakesSourcesAndFailsOnlyWhenStrict) {
  const fs::path dir = testing::ScratchDir();
  std::vector<std::string> lines = kGoodSentences;
  lines[0] = "הַחָתוּל ___ עַל הַגָּג = יָשַׁב";
  lines[8] = "רץ";
  testing::WriteBytes(dir / "CompS3.txt", "# a source\n" + SentenceSource(lines));
  testing::WriteBytes(dir / "hspell-unknown.txt", "אמא\tpointed spelling\n");
  const std::string source = (dir / "CompS3.txt").string();
  std::ostringstream out, err;
  EXPECT_EQ(RunAuthor({"check", source}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find(source + ":4: warning: in \"הַחָתוּל\""), std::string::npos)
      << out.str();
  std::ostringstream strict_out;
  EXPECT_EQ(RunAuthor({"check", "--strict", source}, strict_out, err), 1);
  EXPECT_NE(strict_out.str().find(source + ":4: in \"הַחָתוּל\""), std::string::npos)
      << strict_out.str();
  // A folder of sources is checked the same way.
  std::ostringstream folder_out;
  EXPECT_EQ(RunAuthor({"check", "--strict", dir.string()}, folder_out, err), 1);
  EXPECT_EQ(folder_out.str().substr(0, strict_out.str().size()), strict_out.str());
  // build --strict writes nothing.
  EXPECT_EQ(RunAuthor({"build", "--strict", source, (dir / "built.Txt").string()}, out, err), 1);
  EXPECT_FALSE(fs::exists(dir / "built.Txt"));
  // A file that is neither a source nor a game file is wrong use.
  testing::WriteBytes(dir / "notes.md", "notes\n");
  EXPECT_EQ(RunAuthor({"check", (dir / "notes.md").string()}, out, err), 2);
}

TEST(Spelling, UnknownWordsAreListedUnlessTheListHoldsThem) {
  if (!HspellUnknown({U"שלום"})) GTEST_SKIP() << "hspell cannot be run";
  std::vector<std::string> lines = kGoodSentences;
  lines[3] = "אִמָּא ____ עוּגָה = אוֹפָה";
  lines[5] = "חתולקר";
  lines[6] = "ספרים";
  const std::string source = SentenceSource(lines);
  UnknownWords list;
  Diagnostics diag;
  BuildExercise(source, "out.Txt", diag, &list);
  std::vector<std::string> found;
  for (const Diagnostic& d : diag.all())
    found.push_back(std::to_string(d.line) + " " + d.message.substr(0, d.message.find(';')));
  EXPECT_EQ(found, (std::vector<std::string>{"6 hspell does not know \"אמא\"",
                                             "8 hspell does not know \"חתולקר\""}));

  list[U"אמא"] = "pointed spelling";
  list[U"חתולקר"] = "made up";
  Diagnostics listed;
  BuildExercise(source, "out.Txt", listed, &list);
  EXPECT_TRUE(listed.all().empty()) << FormatDiagnostic(listed.all().front());
}

TEST(Spelling, TheListFileIsReadStrictly) {
  Diagnostics diag;
  const UnknownWords list = ReadUnknownWords(
      "# comment\n\nאמא\tpointed spelling\r\nכסא \tpointed spelling\n"
      "טפש\n"          // no tab
      "אִמָּא\tpointed\n"  // points
      "סתו\t  \n"      // no reason
      "אמא\tagain\n",
      diag);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_TRUE(list.count(U"כסא"));
  std::vector<int> lines;
  for (const Diagnostic& d : diag.all()) lines.push_back(d.line);
  EXPECT_EQ(lines, (std::vector<int>{5, 6, 7, 8}));
}

}  // namespace
}  // namespace milim::author
