// Building exercise files from sources: the bytes written, and every kind of problem reported
// on its line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "author.h"
#include "platform/cp862.h"
#include "test_files.h"

namespace milim::author {
namespace {

// An owning string lets the code page literals be joined with + to line ends and other text.
std::string Bytes(std::string_view v) {
  return std::string(v);
}

using testing::FixturePath;
using testing::ReadBytes;

TEST(Build, WritesTextAndMarkLinesInDisplayOrderWithCrLf) {
  Diagnostics diag;
  // The output name matters as well as the source: a name that belongs to another kind is refused,
  // as FileLevelProblems shows.
  const auto bytes = BuildExercise(ReadBytes(FixturePath("TowW3.txt")), "TowW3.Txt", diag);
  ASSERT_TRUE(bytes) << diag.ErrorCount();
  // כֶּלֶב = עֶצֶם: each word last letter first, its codes under it, ";" right after the last.
  const std::string first_item = Bytes("בלכ"_cp862) + "\r\n" + Bytes(" סג;"_cp862) + "\r\n" +
                                 Bytes("םצע"_cp862) + "\r\n" + Bytes(" סס;"_cp862) + "\r\n";
  EXPECT_EQ(bytes->substr(0, first_item.size()), first_item);
  // Two screens of 28 lines, every line ended by CR LF, no other line break; the points block
  // follows the Ctrl-Z.
  const std::string text = bytes->substr(0, bytes->find('\x1A'));
  // A pairs screen holds 5 items of two words and 4 extra words, 14 texts in all. Each has a text
  // line and a mark line, which gives 28 lines a screen and 56 for two.
  int crlf = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) crlf += text[i] == '\r';
  EXPECT_EQ(crlf, 56);
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
  // The text ends with the mark line of the last word, and a mark line closes with a semicolon
  // even when it has no codes.
  EXPECT_TRUE(text.ends_with(";\r\n"));
  EXPECT_TRUE(bytes->substr(text.size()).starts_with("\x1Amilim-points 1\r\nlines 28\r\n"));
}

TEST(Build, SpacingAroundTheEqualsSignAndInsideTextsDoesNotMatter) {
  // Both sources share these four extra words, so they differ only in the header and the items.
  const std::string extras = "\u05D0\n\u05D1\n\u05D2\n\u05D3\n";
  const std::string tight =
      "kind: pairs\nscreen\n\u05D0=\u05D1\n\u05D0=\u05D1\n\u05D0=\u05D1\n"
      "\u05D0=\u05D1\n\u05D0 \u05D1=\u05D1\n" +
      extras;
  // The same screen with a byte order mark, other letter case, a numbered screen line, blank
  // lines, a note, tabs and CR LF ends. The three spaces inside the last item must shrink to the
  // single one of the tight source.
  const std::string loose =
      "\xEF\xBB\xBFkind : Pairs\r\n\r\n  SCREEN 1\r\n# note\r\n"
      "\u05D0 = \u05D1\r\n\t\u05D0  =\t\u05D1 \r\n\u05D0 = \u05D1\r\n"
      "\u05D0 = \u05D1\r\n\u05D0   \u05D1 = \u05D1\r\n" +
      extras;
  Diagnostics d1, d2;
  const auto a = BuildExercise(tight, "out.Txt", d1);
  const auto b = BuildExercise(loose, "out.Txt", d2);
  // Both builds must have succeeded before their bytes are compared, as an empty optional must not
  // be dereferenced.
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
}

// One valid screen of each layout, unpointed; the cases spoil one line of it.
const std::vector<std::string> kPairsScreen = {
    "כלב = עצם", "עפרון = מחברת", "מפתח = מנעול", "כף = מזלג", "נעל = גרב",
    "חתול",      "דלת",           "שמש",          "ספר",
};
// Five sentences and four extra words. Each blank has as many underscores as its answer has
// letters, for example three for the first and five for the third, so shortening a blank or
// lengthening an answer breaks the screen.
const std::vector<std::string> kSentenceScreen = {
    "הכלב ___ עצם = אכל",
    "דני ___ לבית הספר = הלך",
    "יש לי 3 _____ = כלבים",
    "אמא ____ עוגה = אופה",
    "______ הילדים בגן = משחקים",
    "חתולים",
    "ספרים",
    "ישנה",
    "ישב",
};
// The odd words spread over the places of their rows, as the content rules want.
const std::vector<std::string> kRowScreen = {
    "כסא אדם כחל ירק צהב = כסא",        "כלב מכונית חתול סוס פרה = מכונית",
    "אחת שתיים עץ שלוש ארבע = עץ",      "יד רגל אוזן ספר אף = ספר",
    "לחם גבינה חלב ביצה עפרון = עפרון", "שמש חורף קיץ סתיו אביב = שמש",
    "דג אריה לוויתן כריש תמנון = אריה", "1 2 3 4 בית = בית",
    "מים מיץ חלב מחברת תה = מחברת",
};

struct ErrorCase {
  const char* name;
  const char* kind;
  int index;          // the screen line to replace (0-based), or the one to delete
  const char* line;   // nullptr: delete it
  int expected_line;  // where the problem is reported (the "screen" line is 2)
  // A part of the expected message, not the whole of it.
  const char* message;
};

std::string SourceWith(const ErrorCase& c) {
  // As a std::string the kind is compared by its text; comparing the char pointers would compare
  // addresses.
  const std::string kind = c.kind;
  // The lines are copied, so spoiling one leaves the shared screen whole for the next case. A kind
  // that is neither of the two named here gets the pairs screen.
  std::vector<std::string> lines = kind == "sentences"      ? kSentenceScreen
                                   : kind == "odd-word-out" ? kRowScreen
                                                            : kPairsScreen;
  if (c.line) {
    lines[static_cast<std::size_t>(c.index)] = c.line;
  } else {
    // The lines after the deleted one move up by one, so the last item's place is taken by the
    // first extra word.
    lines.erase(lines.begin() + c.index);
  }
  std::string s = "kind: " + kind + "\nscreen\n";
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

TEST(Build, EachProblemIsReportedOnItsLineAndNothingIsWritten) {
  // The lengths are one letter over their limits where that is tested on words: 15 letters against
  // 14 for an item, 12 against 11 for an answer or an extra word. An item that loses its "=" is
  // counted as an extra word, hence 4 items and 5 extra words.
  const ErrorCase cases[] = {
      {"item word too long", "pairs", 0, "אבגדהוזחטיכלמנס = עצם", 3, "at most 14"},
      {"answer too long", "pairs", 1, "עפרון = מחברתמחברתמח", 4, "at most 11"},
      {"bank word too long", "pairs", 5, "חתולחתולחתול", 8, "at most 11"},
      {"nothing after =", "pairs", 2, "מפתח =", 5, "nothing after"},
      {"nothing before =", "pairs", 2, "= מנעול", 5, "nothing before"},
      {"two equals signs", "pairs", 2, "מפתח = מנעול = דלת", 5, "more than one"},
      {"hataf segol", "pairs", 0, "\u05D0\u05B1\u05DE\u05B6\u05EA = שקר", 3, "hataf segol"},
      {"four items", "pairs", 4, nullptr, 2, "4 items and 4 extra words"},
      {"an item without =", "pairs", 4, "נעל גרב", 2, "4 items and 5 extra words"},
      {"sentence without a blank", "sentences", 0, "הכלב אכל עצם = אכל", 3, "no blank"},
      {"sentence with two blanks", "sentences", 0, "__ הכלב __ עצם = אכל", 3, "2 blanks"},
      {"answer longer than its blank", "sentences", 0, "הכלב __ עצם = אכל", 3, "only 2"},
      {"sentence too long", "sentences", 0, "הכלב של השכנים הטובים ____ עצם גדול = אכל", 3,
       "at most 34"},
      {"four sentences", "sentences", 1, nullptr, 2, "4 sentences"},
      {"row of four words", "odd-word-out", 0, "אדם כחל ירק צהב = צהב", 3, "4 words"},
      {"odd word not in its row", "odd-word-out", 0, "אדם כחל ירק צהב כסא = שולחן", 3,
       "not one of the words"},
      {"odd word twice in its row", "odd-word-out", 0, "אדם כסא ירק צהב כסא = כסא", 3, "2 times"},
      {"row too long", "odd-word-out", 0, "אדמדמים כחלחלים ירקרקים צהבהבים כסאות = כסאות", 3,
       "at most 34"},
      {"row without =", "odd-word-out", 0, "אדם כחל ירק צהב כסא", 3, "needs \"=\""},
      {"eight rows", "odd-word-out", 8, nullptr, 2, "8 rows; it needs 9"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Diagnostics diag("x.txt");
    const auto bytes = BuildExercise(SourceWith(c), "out.Txt", diag);
    EXPECT_FALSE(bytes);
    // This must stop the case when nothing was reported, because the last check reads the first
    // diagnostic.
    ASSERT_TRUE(diag.HasErrors());
    bool found = false;
    for (const Diagnostic& d : diag.all()) {
      // Every diagnostic has to be on the expected line, while the message may come from any of
      // them: a spoiled line may be reported more than once, but no other line may be blamed.
      EXPECT_EQ(d.line, c.expected_line) << FormatDiagnostic(d);
      found = found || d.message.find(c.message) != std::string::npos;
    }
    EXPECT_TRUE(found) << FormatDiagnostic(diag.all().front());
  }
}

// The error cases mean something only if the screens they spoil are valid to begin with, so each
// is built here unspoiled.
TEST(Build, TheValidScreensBuild) {
  for (const char* kind : {"pairs", "sentences", "odd-word-out"}) {
    SCOPED_TRACE(kind);
    // Replacing line 0 by itself leaves the screen as it is.
    const std::string k = kind;
    // The line is copied into a string that outlives the call below, where the case holds only a
    // pointer to its characters.
    const std::string first = (k == "sentences" ? kSentenceScreen
                               : k == "pairs"   ? kPairsScreen
                                                : kRowScreen)[0];
    Diagnostics diag;
    EXPECT_TRUE(BuildExercise(SourceWith({"", kind, 0, first.c_str(), 0, ""}), "out.Txt", diag));
    // Success alone is not enough: the screens must not draw any other diagnostic either.
    EXPECT_TRUE(diag.all().empty());
  }
}

struct FileCase {
  const char* name;
  std::string source;
  std::string out_name;
  int expected_line;
  const char* message;
};

TEST(Build, FileLevelProblems) {
  std::string pairs = "kind: pairs\nscreen\n";
  for (const std::string& l : kPairsScreen) pairs += l + "\n";
  const FileCase cases[] = {
      {"no kind line", "screen\nכלב = עצם\n", "out.Txt", 1, "must begin with a \"kind:\""},
      {"unknown kind", "kind: animals\n", "out.Txt", 1, "unknown kind"},
      {"no screen", "kind: pairs\n# nothing yet\n", "out.Txt", 2, "no screen"},
      {"invalid UTF-8", pairs + "\xFF\xFE\n", "out.Txt", 12, "not valid UTF-8"},
      {"kind against the file name", pairs, "OutW3.Txt", 0, "reads OutW3.Txt as odd-word-out"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    Diagnostics diag;
    EXPECT_FALSE(BuildExercise(c.source, c.out_name, diag));
    ASSERT_TRUE(diag.HasErrors());
    // Only the first diagnostic is checked; others may follow it.
    const Diagnostic& d = diag.all().front();
    EXPECT_EQ(d.line, c.expected_line) << FormatDiagnostic(d);
    EXPECT_NE(d.message.find(c.message), std::string::npos) << d.message;
  }
}

TEST(Build, CommandLineWritesOnlyWhenThereIsNoError) {
  const auto dir = testing::ScratchDir();
  const std::string good = (dir / "TowW3.Txt").string();
  const std::string bad_source = (dir / "bad-source.txt").string();
  const std::string bad_out = (dir / "bad.Txt").string();
  // Readable and well formed, but with one item instead of five, so the build itself fails rather
  // than the reading of the file.
  testing::WriteBytes(bad_source, "kind: pairs\nscreen\nכלב = עצם\n");
  std::ostringstream out, err;
  EXPECT_EQ(RunAuthor({"build", FixturePath("TowW3.txt").string(), good}, out, err), 0);
  Diagnostics diag;
  // The command must write the same bytes as a direct call. If that call fails, value() throws and
  // the test fails.
  EXPECT_EQ(testing::ReadBytes(good),
            BuildExercise(testing::ReadBytes(FixturePath("TowW3.txt")), good, diag).value());
  // The exit code tells the failures apart: 1 for a problem in the source, 2 below for a missing
  // argument or a source that cannot be read.
  EXPECT_EQ(RunAuthor({"build", bad_source, bad_out}, out, err), 1);
  EXPECT_FALSE(std::filesystem::exists(bad_out));
  EXPECT_NE(err.str().find(bad_source + ":2: the screen has 1 items"), std::string::npos)
      << err.str();
  EXPECT_EQ(RunAuthor({"build", bad_source}, out, err), 2);
  EXPECT_EQ(RunAuthor({"build", (dir / "missing.txt").string(), bad_out}, out, err), 2);
  // A list of unknown words that cannot be read fails the build: its words would go unchecked.
  for (const std::string& list : {(dir / "no-such-list.txt").string(), dir.string()}) {
    // A stream of its own for each list: `err` already holds paths under `dir`, so the search for
    // the directory's name would succeed there without a new message.
    std::ostringstream list_err;
    // The source is the one that built above, so only the list can make this fail. Unlike an
    // unreadable source, it gives 1.
    EXPECT_EQ(RunAuthor({"build", FixturePath("TowW3.txt").string(), bad_out, "--unknown-words",
                         list},
                        out, list_err),
              1)
        << list;
    EXPECT_FALSE(std::filesystem::exists(bad_out));
    EXPECT_NE(list_err.str().find(list), std::string::npos) << list_err.str();
  }
}

}  // namespace
}  // namespace milim::author
