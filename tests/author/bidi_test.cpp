// Display order of stored lines, and how the game lines mark codes up with their letters.
#include "bidi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/cp862.h"
#include "platform/reading_order.h"

namespace milim::author {
namespace {

std::string Bytes(std::string_view v) {
  return std::string(v);
}

struct OrderCase {
  const char* reading;  // as a teacher types it (UTF-8)
  std::string display;  // as the file stores it
};

TEST(DisplayOrder, MixedLinesComeOutAsTheScreenShowsThem) {
  const OrderCase cases[] = {
      {"אני בן 12", Bytes("12 ןב ינא"_cp862)},     {"יום 1", Bytes("1 םוי"_cp862)},
      {"כלב (קטן)", Bytes("(ןטק) בלכ"_cp862)},     {"A אב", Bytes("בא A"_cp862)},
      {"ABC 12", Bytes("ABC 12"_cp862)},           {"הכלב ____ עצם", Bytes("םצע ____ בלכה"_cp862)},
      {"1 2 3 4 בית", Bytes("תיב 4 3 2 1"_cp862)},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.reading);
    Diagnostics diag;
    const LogicalText logical = EncodeSourceText(*DecodeUtf8(c.reading), 1, diag);
    const StoredText stored = ToDisplayOrder(logical);
    EXPECT_EQ(stored.text, c.display);
    EXPECT_EQ(ToReadingOrder(stored.text, std::string(stored.text.size(), ' ')).chars,
              logical.chars);
  }
}

TEST(DisplayOrder, MarksMoveWithTheirLetters) {
  Diagnostics diag;
  // בָּא 7: qamats with dagesh on bet, nothing on alef, the digit to the left of the word.
  const StoredText stored =
      ToDisplayOrder(EncodeSourceText(*DecodeUtf8("\u05D1\u05B8\u05BC\u05D0 7"), 1, diag));
  EXPECT_EQ(stored.text, Bytes("7 אב"_cp862));
  EXPECT_EQ(stored.marks, Bytes("   מ;"_cp862));
  EXPECT_EQ(Readable(stored), "\u05D1\u05B8\u05BC\u05D0 7");
}

struct AlignCase {
  const char* name;
  std::string text;
  std::string marks;
  std::string codes;  // what the game draws under each letter
};

TEST(MarkAlignment, CountsFromTheEndOfTheMarkLine) {
  const std::string forty_one(41, '\x81');
  const std::string forty_one_codes = std::string(41, '\x87') + ";";
  const AlignCase cases[] = {
      {"one code per letter", Bytes("בא"_cp862), Bytes("חק;"_cp862), Bytes("חק"_cp862)},
      {"extra character after the semicolon", Bytes("בא"_cp862), Bytes("חק;x"_cp862),
       Bytes("ק "_cp862)},
      {"semicolon only", Bytes("בא"_cp862), ";", "  "},
      {"empty mark line", Bytes("בא"_cp862), "", "  "},
      {"no semicolon", Bytes("בא"_cp862), Bytes("חק"_cp862), Bytes(" ח"_cp862)},
      {"first 40 only", forty_one, forty_one_codes, std::string(40, '\x87') + " "},
  };
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CodesUnderText({std::string(c.text), std::string(c.marks)}), c.codes);
  }
}

// The game's own reordering (its run records read the stored lines back) agrees with FriBidi's
// on every line of the bundled exercise files and on mixed lines of every kind of character the
// code page has: Hebrew, digits, Latin, blanks, separators, terminators, brackets.
TEST(GameReadingOrder, AgreesWithFriBidi) {
  std::vector<std::string> lines;
  const std::filesystem::path data = std::filesystem::path(MILIM_SOURCE_DIR) / "data";
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    if (entry.path().extension() != ".Txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  ASSERT_GT(lines.size(), 100u);
  const std::string alphabet = Bytes("אבגדהו"_cp862) + "019AbZ  .,:/+-#$%()[]<>!?'\"_*" +
                               std::string{'\xAE', '\xAF', '\x9B', '\xF8', '\xF1', '\xE0', '\xA0'};
  std::mt19937 draw(862);
  for (int i = 0; i < 50000; ++i) {
    std::string s(1 + draw() % 16, ' ');
    for (char& c : s) c = alphabet[draw() % alphabet.size()];
    lines.push_back(s);
  }
  int differ = 0;
  for (const std::string& line : lines) {
    const std::string fribidi = ToReadingOrder(line, std::string(line.size(), ' ')).chars;
    if (platform::ReorderRightToLeft(line) != fribidi && ++differ <= 5)
      ADD_FAILURE() << "\"" << platform::ReadingOrderUtf8(line) << "\": the game reads \""
                    << platform::ReadingOrderUtf8(platform::ReorderRightToLeft(line))
                    << "\", FriBidi \"" << platform::ReadingOrderUtf8(fribidi) << "\"";
  }
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace milim::author
