// The table of the tool's messages: every message the tool writes has its template, its
// identifier and its Hebrew text, and the template gives the message back.
#include "message_catalog.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "author.h"
#include "exercise_file.h"
#include "giveaway_rules.h"
#include "kinds/points_block.h"
#include "source_format.h"
#include "spelling.h"

namespace milim::author {
namespace {

std::set<std::string> Places(std::string_view text) {
  std::set<std::string> places;
  const std::string s(text);
  const std::regex place(R"(\{\d+\})");
  for (auto it = std::sregex_iterator(s.begin(), s.end(), place); it != std::sregex_iterator();
       ++it)
    places.insert(it->str());
  return places;
}

// Each place of the Hebrew text is one of the English's, and each of the English's is in the
// Hebrew: the teacher reads beside the field all that the tool says.
TEST(MessageCatalog, EveryTemplateHasAnIdentifierOnceAndAHebrewTextWithItsPlaces) {
  std::set<std::string_view> ids;
  for (const MessageTemplate& t : MessageTemplates()) {
    SCOPED_TRACE(std::string(t.id));
    EXPECT_TRUE(ids.insert(t.id).second) << "the identifier stands twice";
    EXPECT_TRUE(std::regex_search(std::string(t.hebrew), std::regex("\xD7[\x90-\xAA]")))
        << "no Hebrew letter in the Hebrew text";
    const std::set<std::string> english = Places(t.english);
    for (std::size_t n = 1; n <= english.size(); ++n)
      EXPECT_TRUE(english.count("{" + std::to_string(n) + "}")) << "the places count from {1}";
    const std::set<std::string> hebrew = Places(t.hebrew);
    for (const std::string& p : hebrew)
      EXPECT_TRUE(english.count(p)) << p << " is in the Hebrew text only";
    for (const std::string& p : english)
      EXPECT_TRUE(hebrew.count(p)) << p << " of the English is missing from the Hebrew text";
  }
}

// Sources and game files (those with CR LF) with a fault of every kind; each message they give must
// be in the table, and its template with what was found in its places must give the message back.
struct Faulty {
  const char* name;
  std::string bytes;
  std::vector<std::string_view> ids;  // messages among those it gives
};

std::string PairsScreen(const std::string& first_item) {
  return "screen\n" + first_item +
         "\nכֶּלֶב = עֶצֶם\nכֶּלֶב = עֶצֶם\nכֶּלֶב = עֶצֶם\nכֶּלֶב = עֶצֶם\nסֵפֶר\nעֵץ\nסֵפֶר\nעֵץ\n";
}

std::string Rows(int n, const std::string& row) {
  std::string s;
  for (int i = 0; i < n; ++i) s += row + "\n";
  return s;
}

std::vector<Faulty> FaultyFiles() {
  const std::string bank = "קָטָן\nשׁוֹתָה\nשְׂמִיכָה\nמְכוֹנִית\n";
  const std::string sentence = "הַכֶּלֶב ___ עֶצֶם = אָכַל\n";
  return {
      {"TowW3.Txt", "# nothing\n", {"no-kind-line"}},
      {"TowW3.Txt", "screen\nא = ב\n", {"kind-line-first", "screen-items"}},
      {"TowW3.Txt",
       "kind: games\nkind: pairs\n",
       {"unknown-kind", "second-kind-line", "no-screen"}},
      {"TowW3.Txt", "kind: pairs\n" + PairsScreen("אבגדהוזחטיכלמנס = עֶצֶם"), {"item-word-too-long"}},
      {"TowW3.Txt", "kind: pairs\n" + PairsScreen("כֶּלֶב = אבגדהוזחטיכל"), {"answer-too-long"}},
      {"TowW3.Txt", "kind: pairs\n" + PairsScreen("כֶּלֶב = ב = ג"), {"two-equals"}},
      {"TowW3.Txt", "kind: pairs\n" + PairsScreen("כֶּלֶב = "), {"nothing-after-equals"}},
      {"TowW3.Txt", "kind: pairs\n" + PairsScreen("שֻלְחָן = עֶצֶם"), {"shin-dot-missing"}},
      {"TowW3.Txt",
       "kind: pairs\n" + PairsScreen("אֱמֶת = דֶלֶת"),
       {"point-refused", "initial-dagesh"}},
      {"TowW3.Txt", "kind: pairs\n" + PairsScreen("אֶלֶףּ = מַפְתֵּחַ"), {"point-dropped"}},
      {"TowW3.Txt",
       "kind: pairs\n" + PairsScreen("יָרֵח = מֶלֶכ"),
       {"patah-genuvah", "final-form-missing"}},
      {"TowW3.Txt",
       "kind: pairs\n" + PairsScreen("הַחָתוּל = הַאִישׁ"),
       {"article-segol", "article-qamats"}},
      {"NegaW2.Txt", "kind: pairs\n" + PairsScreen("כֶּלֶב = עֶצֶם"), {"kind-mismatch"}},
      {"CompS3.Txt",
       "kind: sentences\nscreen\nהַכֶּלֶב ____ עֶצֶם = אָכַל\nהַכֶּלֶב __ עֶצֶם = אָכַל\n"
       "הַכֶּלֶב עֶצֶם = אָכַל\nהַכֶּלֶב _ _ עֶצֶם = אָכַל\n" +
           sentence + bank,
       {"blank-longer-than-answer", "answer-longer-than-blank", "no-blank", "blanks-many"}},
      {"CompS3.Txt",
       "kind: sentences\nscreen\n" + sentence + sentence + sentence + sentence +
           "הַיֶּלֶד ___ בַּגַּן = רָץ\n" + bank,
       {"answer-length-unique"}},
      {"OutW3.Txt",
       "kind: odd-word-out\nscreen\nכִּסֵּא אָדֹם כָּחֹל יָרֹק = כִּסֵּא\n"
       "כִּסֵּא אָדֹם כָּחֹל יָרֹק צָהוֹב = עֵץ\nכִּסֵּא כִּסֵּא כָּחֹל יָרֹק צָהוֹב = כִּסֵּא\n" +
           Rows(6, "כִּסֵּא אָדֹם כָּחֹל יָרֹק צָהוֹב = כִּסֵּא"),
       {"row-word-count", "odd-word-not-in-row", "odd-word-twice", "odd-word-place"}},
      {"OutW3.Txt", "kind: odd-word-out\nscreen\nאָדֹם כָּחֹל\n", {"row-needs-equals", "screen-rows"}},
      {"SameW3.Txt", "kind: synonyms\n" + PairsScreen("לְאַט = בְּאִטִּיּוּת"), {"giveaway-root-item"}},
      {"OutW2.Txt",
       "kind: odd-word-out\nscreen\nמטר גרם סנטימטר קילומטר מילימטר = גרם\n",
       {"giveaway-odd-word-ending"}},
      // Game files.
      {"TowW3.Txt", "a\r\n;\r\nb\n;\r\n", {"bare-line-feed-one", "last-screen-short"}},
      {"TowW3.Txt", "a\r\nx;y\r\nb\r\n", {"mark-after-semicolon", "no-mark-line"}},
      // Points blocks the game ignores: one of a version to come, one whose codes do not fit
      // (a dagesh in alef).
      {"TowW3.Txt", "a\r\n ;\r\n\x1Amilim-points 2\r\n", {"points-block-ignored"}},
      {"TowW3.Txt",
       "\x80\r\n ;\r\n\x1A" +
           kinds::points::FormatBlock(kinds::points::Crc32Of("\x80\r\n ;\r\n"), {"1"}),
       {"points-block-line"}},
  };
}

TEST(MessageCatalog, EveryMessageOfTheToolIsATemplateOfTheTable) {
  for (const Faulty& f : FaultyFiles()) {
    SCOPED_TRACE(f.bytes);
    Diagnostics diag(f.name);
    diag.set_strict(true);
    if (LooksLikeSource(f.bytes) || f.bytes.find('\r') == std::string::npos) {
      BuildExercise(f.bytes, f.name, diag);
    } else {
      CheckExerciseFile(f.bytes, *KindFromFileName(f.name), diag);
    }
    std::set<std::string_view> seen;
    for (const Diagnostic& d : diag.all()) {
      const std::optional<MessageText> m = ClassifyMessage(d.message);
      ASSERT_TRUE(m) << "no template for: " << d.message;
      EXPECT_EQ(FillEnglish(*FindMessageTemplate(m->id), m->args), d.message);
      EXPECT_NE(HebrewMessage(d.message), d.message);
      seen.insert(m->id);
    }
    for (std::string_view id : f.ids) EXPECT_TRUE(seen.count(id)) << "no " << id;
  }
}

// The lists read beside the files checked, each line with a fault.
TEST(MessageCatalog, EveryMessageOfTheListsIsATemplateOfTheTable) {
  Diagnostics diag;
  ReadUnknownWords("כסא\nכסא\treason\nכסא\treason\nכִּסֵּא\treason\nכסא\t \n", diag);
  ReadAllowedGiveaways("a b\treason\nנֶהָג = הֶגֶה\tr\nנֶהָג = הֶגֶה\tr\n", diag);
  ASSERT_GE(diag.all().size(), 5u);
  for (const Diagnostic& d : diag.all()) {
    SCOPED_TRACE(d.message);
    const std::optional<MessageText> m = ClassifyMessage(d.message);
    ASSERT_TRUE(m) << "no template";
    EXPECT_EQ(FillEnglish(*FindMessageTemplate(m->id), m->args), d.message);
  }
}

TEST(MessageCatalog, TheHebrewTextCarriesTheWordsAndNumbersAndNamesThePointsInHebrew) {
  EXPECT_EQ(HebrewMessage("answer \"אָכַל\" has 3 characters but its blank only 2"),
            "בתשובה \"אָכַל\" יש 3 תווים, אבל בחסר רק 2");
  EXPECT_EQ(HebrewMessage("in \"אֱמֶת\": hataf segol on א cannot be stored; change the pointing "
                          "or the word"),
            "ב-\"אֱמֶת\": אי אפשר לשמור חטף סגול על א בקובץ של המשחק; שנו את הניקוד או את "
            "המילה");
  // The more particular template wins over the general one that matches it too.
  EXPECT_EQ(ClassifyMessage("the points block after the Ctrl-Z is ignored, since the codes for "
                            "line 5 do not fit its text; the full-pointing view draws only what "
                            "the mark lines carry")
                ->id,
            "points-block-line");
  // Why a block is ignored is said in Hebrew too.
  EXPECT_EQ(HebrewMessage("the points block after the Ctrl-Z is ignored, since it is of another "
                          "version; the full-pointing view draws only what the mark lines carry"),
            "המשחק אינו קורא את קטע הניקוד המלא שאחרי התו Ctrl-Z, כי הוא מגרסה אחרת; תצוגת "
            "הניקוד המלא מציירת רק את מה ששורות הניקוד נושאות");
  EXPECT_EQ(HebrewMessage("a message of no template"), "a message of no template");
}

}  // namespace
}  // namespace milim::author
