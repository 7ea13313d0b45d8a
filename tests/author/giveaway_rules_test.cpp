// The give-aways: an answer that shares a root with its own item or sentence, an odd word that
// alone lacks the beginning or ending the other four share; warnings that --strict makes errors
// unless the list of allowed give-aways holds the line.
#include "giveaway_rules.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "author.h"
#include "test_files.h"

namespace milim::author {
namespace {

namespace fs = std::filesystem;

// A screen whose other lines give nothing away; the line under test is line 3. The sentences'
// bank has a word of every length from 3 to 6, so that any answer of those lengths has a partner.
std::string ScreenWith(Kind kind, const std::string& line) {
  switch (kind) {
    case Kind::kSentences:
      return "kind: sentences\nscreen\n" + line +
             "\nהדג ___ בים = שחה\nהילדה ___ לגן = הלכה\nבגן יש ___ = פרחים\n"
             "הם ___ בכדור = משחקים\nישב\nחלון\nכלבים\nחתולים\n";
    case Kind::kOddWordOut:
      // The odd words of the other rows stand at places 1, 1, 2, 2, 3, 3, 4 and 4.
      return "kind: odd-word-out\nscreen\n" + line +
             "\nכסא אדם כחל ירק צהב = כסא\nכסא אדם כחל ירק צהב = כסא\n"
             "אדם כסא כחל ירק צהב = כסא\nאדם כסא כחל ירק צהב = כסא\n"
             "אדם כחל כסא ירק צהב = כסא\nאדם כחל כסא ירק צהב = כסא\n"
             "אדם כחל ירק כסא צהב = כסא\nאדם כחל ירק כסא צהב = כסא\n";
    default:
      return "kind: " + std::string(KindKeyword(kind)) + "\nscreen\n" + line +
             "\nשמש = ירח\nספר = מחברת\nעט = עפרון\nגשם = מטריה\nאבא\nבית\nגן\nים\n";
  }
}

struct GiveawayCase {
  Kind kind;
  const char* line;
  const char* found;  // a part of the one message expected on line 3; nullptr: nothing found
};

// Builds the line's screen, plain and strict, and expects the one give-away or none: a warning,
// and under --strict the one error (the fixtures' other warnings, as a dagesh the game cannot
// draw, stay warnings).
void ExpectGiveaway(const GiveawayCase& c) {
  SCOPED_TRACE(c.line);
  for (bool strict : {false, true}) {
    Diagnostics diag;
    diag.set_strict(strict);
    const auto bytes = BuildExercise(ScreenWith(c.kind, c.line), "out.Txt", diag);
    std::vector<Diagnostic> found;
    for (const Diagnostic& d : diag.all())
      if (d.severity == Severity::kError || d.message.find("without reading") != std::string::npos)
        found.push_back(d);
    if (!c.found) {
      for (const Diagnostic& d : found) ADD_FAILURE() << "flagged: " << FormatDiagnostic(d);
      EXPECT_TRUE(bytes);
      continue;
    }
    std::string all;
    for (const Diagnostic& d : found) all += FormatDiagnostic(d) + "\n";
    ASSERT_EQ(found.size(), 1u) << all;
    const Diagnostic& d = found.front();
    EXPECT_EQ(d.line, 3);
    EXPECT_NE(d.message.find(c.found), std::string::npos) << d.message;
    EXPECT_NE(d.message.find("list it with its reason in allowed-giveaways.txt"),
              std::string::npos);
    EXPECT_EQ(d.severity, strict ? Severity::kError : Severity::kWarning);
    EXPECT_EQ(bytes.has_value(), !strict);
  }
}

TEST(GiveawayRules, AnAnswerSharingARootWithItsLineIsFound) {
  constexpr Kind kS = Kind::kSentences;
  const GiveawayCase cases[] = {
      // The root's three letters, after the joined words, the forms' letters and the endings.
      {kS, "כַּדּוּר הָאָרֶץ ______ סְבִיב הַשֶּׁמֶשׁ = מִסְתּוֹבֵב", "root letters ס-ב-ב"},
      {kS, "הַשּׁוֹפֵט ___ בַּמִּשְׁרוֹקִית = שָׁרַק", "root letters ש-ר-ק"},
      {kS, "בַּמַּחַק ______ אֶת הַטָּעוּת = מוֹחֲקִים", "root letters מ-ח-ק"},
      {kS, "בָּאָבִיב ______ פְּרָחִים בְּכָל מָקוֹם = פּוֹרְחִים", "root letters פ-ר-ח"},
      {kS, "בְּפוּרִים ______ מִשְׁלוֹחַ מָנוֹת = שׁוֹלְחִים", "root letters ש-ל-ח"},
      {kS, "בַּחֲנוּכָּה מְסוֹבְבִים ______ = סְבִיבוֹן", "root letters ס-ב-ב"},
      {kS, "בַּמְּכוֹנִית ______ חֲגוֹרַת בְּטִיחוּת = חוֹגְרִים", "root letters ח-ג-ר"},
      {kS, "סַבְתָּא ____ לִי סִפּוּר = סִפְּרָה", "root letters ס-פ-ר"},
      {kS, "הַנֶּהָג ____ בָּאוֹטוֹבּוּס = נוֹהֵג", "root letters נ-ה-ג"},
      // Roots with a weak letter keep two.
      {kS, "הַדּוֹב ___ שְׁנַת חֹרֶף = יָשֵׁן", "the answer \"יָשֵׁן\" and \"שְׁנַת\" of its sentence"},
      {kS, "אֶת פֵּרוּשׁ הַמִּלָּה מָצָאנוּ _____ = בַּמִּלּוֹן", "root letters מ-ל"},
      {kS, "בְּסוּכּוֹת אוֹכְלִים _____ = בַּסּוּכָּה", "root letters ס-כ"},
      {kS, "הַמְּטוֹסִים ____ בַּשָּׁמַיִם = טָסִים", "root letters ט-ס"},
      {kS, "הַכַּבָּאִים ___ אֶת הָאֵשׁ = כִּבּוּ", "root letters כ-ב"},
      {Kind::kSynonyms, "לְאַט = בְּאִטִּיּוּת", "and \"לְאַט\" of its item share the root letters א-ט"},
      {Kind::kSynonyms, "הִתְחִיל = הֵחֵל", "root letters ח-ל"},
      {Kind::kPairs, "נֶהָג = הֶגֶה", "root letters ה-ג"},
      // Without points every vav and yod may be a vowel.
      {Kind::kPairs, "ספר = סופרת", "root letters ס-פ-ר"},
      // Near misses: letters of different roots, a shared ending, vowel letters.
      {kS, "כַּדּוּר הָאָרֶץ ___ עַל צִירוֹ פַּעַם בְּיוֹם = מִסְתּוֹבֵב", nullptr},
      {kS, "הַמְּנוֹרָה _____ אֶת הַחֶדֶר = מְאִירָה", nullptr},
      {kS, "הַיְּלָדִים _____ מַיִם קָרִים = שׁוֹתִים", nullptr},
      {kS, "הַכַּבָּאִים ___ מַיִם עַל הָאֵשׁ = שָׁפְכוּ", nullptr},
      {Kind::kSynonyms, "שׁוּם דָּבָר = כְּלוּם", nullptr},
      {Kind::kOpposites, "חִבּוּר = חִסּוּר", nullptr},
      {Kind::kPairs, "כֶּלֶב = עֶצֶם", nullptr},
  };
  for (const GiveawayCase& c : cases) ExpectGiveaway(c);
}

TEST(GiveawayRules, AnOddWordThatAloneLacksWhatTheOthersShareIsFound) {
  constexpr Kind kO = Kind::kOddWordOut;
  const GiveawayCase cases[] = {
      {kO, "מֶטֶר גְּרָם סַנְטִימֶטֶר קִילוֹמֶטֶר מִילִימֶטֶר = גְּרָם",
       "the odd word \"גְּרָם\" is the only word of its row that does not end in \"מֶטֶר\""},
      {kO, "מטר גרם סנטימטר קילומטר מילימטר = גרם", "does not end in \"מטר\""},
      // A letter and its vowel are two signs.
      {kO, "שְׁלִישִׁי חֲמִישִׁי שְׁמוֹנֶה שְׁבִיעִי עֲשִׂירִי = שְׁמוֹנֶה", "does not end in \"־ִי\""},
      {kO, "הַכֶּלֶב הַסּוּס כִּסֵּא הַדָּג הַפִּיל = כִּסֵּא", "does not begin with \"הַ\""},
      // Near misses: the odd word shares it too, not all four share it, one sign, the middle.
      {kO, "שֵׁנִי שְׁלִישִׁי חֲצִי רְבִיעִי חֲמִישִׁי = חֲצִי", nullptr},
      {kO, "הַכֶּלֶב הַסּוּס הַכִּסֵּא הַדָּג הַפִּיל = הַכִּסֵּא", nullptr},
      {kO, "עֶשֶׂר עֶשְׂרִים שְׁלוֹשִׁים חָמֵשׁ אַרְבָּעִים = חָמֵשׁ", nullptr},
      {kO, "טוֹן לִיטֶר גְּרָם קִילוֹגְרָם מִילִיגְרָם = לִיטֶר", nullptr},
      {kO, "מִטָּה שָׂדֶה פֶּה כִּסֵּא קְעָרָה = כִּסֵּא", nullptr},
      {kO, "כִּסֵּא אָדוֹם כָּחוֹל יָרוֹק צָהוֹב = כִּסֵּא", nullptr},
  };
  for (const GiveawayCase& c : cases) ExpectGiveaway(c);
}

TEST(GiveawayRules, TheListExcusesTheLinesItHolds) {
  // Written without points, with other blanks, or with a blank of another length: the list
  // names the line as the game file stores it.
  Diagnostics list_problems;
  const AllowedGiveaways allowed = ReadAllowedGiveaways(
      "# why\nבמחק ___ את   הטעות = מוחקים\tthe eraser is the point\n"
      "מֶטֶר גְּרָם סַנְטִימֶטֶר קִילוֹמֶטֶר מִילִימֶטֶר = גְּרָם\tunits\n",
      list_problems);
  EXPECT_TRUE(list_problems.all().empty()) << FormatDiagnostic(list_problems.all().front());
  for (const auto& [kind, line] :
       {std::pair{Kind::kSentences, "בַּמַּחַק ______ אֶת הַטָּעוּת = מוֹחֲקִים"},
        std::pair{Kind::kOddWordOut, "מֶטֶר גְּרָם סַנְטִימֶטֶר קִילוֹמֶטֶר מִילִימֶטֶר = גְּרָם"}}) {
    SCOPED_TRACE(line);
    Diagnostics diag;
    diag.set_strict(true);
    EXPECT_TRUE(BuildExercise(ScreenWith(kind, line), "out.Txt", diag, nullptr, &allowed));
    EXPECT_TRUE(diag.all().empty()) << FormatDiagnostic(diag.all().front());
  }
}

TEST(GiveawayRules, TheListFileIsReadStrictly) {
  Diagnostics diag;
  const AllowedGiveaways list = ReadAllowedGiveaways(
      "נהג = הגה\tdifferent roots\n"
      "נֶהָג = הֶגֶה\tagain, with points\n"  // the same line
      "מחט = חוט\n"                      // no tab
      "מחט\tno answer\n"
      "מחט = חוט = מחט\ttwo answers\n"
      "מחט = חוט\t \n",  // no reason
      diag);
  EXPECT_EQ(list.size(), 1u);
  const std::pair<int, const char*> expected[] = {{2, "the line is listed twice"},
                                                  {3, "an entry needs its text, a tab"},
                                                  {4, "then \"=\" and its answer"},
                                                  {5, "then \"=\" and its answer"},
                                                  {6, "the entry gives no reason"}};
  ASSERT_EQ(diag.all().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(diag.all()[i].line, expected[i].first);
    EXPECT_NE(diag.all()[i].message.find(expected[i].second), std::string::npos)
        << diag.all()[i].message;
  }
}

TEST(GiveawayRules, CheckAndBuildReadTheListBesideTheFiles) {
  const fs::path dir = testing::ScratchDir();
  const std::string source = (dir / "TowW2.txt").string();
  testing::WriteBytes(source,
                      "kind: pairs\nscreen\nנֶהָג = הֶגֶה\nמַחַט = חוּט\nשמש = ירח\nספר = מחברת\n"
                      "עט = עפרון\nאבא\nבית\nגן\nים\n");
  auto run = [](const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = RunAuthor(args, out, err);
    return std::pair{code, out.str() + err.str()};
  };
  // Both lines give their answer away; with --strict that is an error.
  const auto [unlisted, unlisted_says] = run({"check", "--strict", source});
  EXPECT_EQ(unlisted, 1);
  EXPECT_NE(unlisted_says.find(source + ":3: the answer \"הֶגֶה\""), std::string::npos)
      << unlisted_says;
  EXPECT_NE(unlisted_says.find(source + ":4: the answer \"חוּט\""), std::string::npos);

  // The list beside the source excuses one line; a game file built from it is checked with the
  // list beside it the same way.
  testing::WriteBytes(dir / "allowed-giveaways.txt", "נהג = הגה\tdifferent roots\n");
  const auto [listed, listed_says] = run({"check", "--strict", source});
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(listed_says.find(":3:"), std::string::npos) << listed_says;
  EXPECT_NE(listed_says.find(source + ":4: the answer \"חוּט\""), std::string::npos);
  fs::create_directories(dir / "game");
  const std::string game = (dir / "game" / "TowW2.Txt").string();
  EXPECT_EQ(run({"build", source, game}).first, 0);
  fs::copy_file(dir / "allowed-giveaways.txt", dir / "game" / "allowed-giveaways.txt");
  const auto [stored, stored_says] = run({"check", "--strict", game});
  EXPECT_EQ(stored, 1);
  EXPECT_NE(stored_says.find(game + ":"), std::string::npos) << stored_says;
  EXPECT_NE(stored_says.find("the answer \"חוּט\""), std::string::npos);
  EXPECT_EQ(stored_says.find("\"הֶגֶה\""), std::string::npos) << stored_says;

  // --allowed-giveaways names another list; its own problems are told with its file and line.
  testing::WriteBytes(dir / "other.txt",
                      "# both\nנהג = הגה\tdifferent roots\nמחט = חוט\tthe pair\n");
  const auto [other, other_says] =
      run({"build", "--strict", "--allowed-giveaways", (dir / "other.txt").string(), source,
           (dir / "built.Txt").string()});
  EXPECT_EQ(other, 0) << other_says;
  testing::WriteBytes(dir / "allowed-giveaways.txt", "מחט = חוט\n");
  const auto [broken, broken_says] = run({"check", source});
  EXPECT_NE(broken_says.find((dir / "allowed-giveaways.txt").string() + ":1: an entry needs"),
            std::string::npos)
      << broken_says;
}

}  // namespace
}  // namespace milim::author
