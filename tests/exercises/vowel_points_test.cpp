// The vowel points in the frame buffer: every mark code, the dagesh, placement counted from the
// end of the mark line, the 40-position limit, and where the full view's codes stand.
#include <gtest/gtest.h>

#include <algorithm>

#include "exercise_fixtures.h"
#include "exercises/genlib.h"
#include "graphics/graph256.h"
#include "platform/cp862.h"
#include "support/fresh_machine.h"
#include "support/screen.h"

namespace milim {
namespace {

using Points = std::vector<std::pair<int, int>>;

// Orders by row, then by column, so that a shape may list its points in any order and still
// compare equal to the pixels found. Duplicates are kept: a point listed twice would make the
// comparison fail.
Points Sorted(Points p) {
  std::sort(p.begin(), p.end(), [](auto a, auto b) {
    return std::tie(a.second, a.first) < std::tie(b.second, b.first);
  });
  return p;
}

// Offsets count from the left column of a letter's cell and from the Y given to GRAMMER.
Points Shifted(const Points& offsets, int x0, int y) {
  Points out;
  for (auto [dx, dy] : offsets) out.emplace_back(x0 + dx, y + dy);
  return out;
}

// The marks drawn on an otherwise clear screen.
Points MarksOnScreen() {
  // The whole screen is searched, so a mark drawn in a wrong place fails a test just as a missing
  // one does.
  return Sorted(testing::PixelsOf(200, 0, 0, 319, 199));
}

// In these shapes dy 8 to 11 lies below the eight rows of the letter, -1 just above it, and 4
// inside it.
const Points HIRIQ{{3, 8}};
const Points TSERE{{2, 8}, {4, 8}};
const Points SEGOL{{2, 8}, {4, 8}, {3, 11}};
const Points SHEVA{{3, 8}, {3, 11}};
const Points PATAH{{1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}};
const Points QAMATS{{2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {4, 9}, {4, 10}, {4, 11}};
const Points HATAF{{1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {7, 8}, {7, 10}};
const Points QUBUTS{{2, 8}, {4, 9}, {6, 10}};
const Points HOLAM{{3, -1}};
const Points SHURUK{{1, 4}};
const Points NONE{};

Points operator+(Points a, const Points& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The dagesh is one extra point inside the letter, at column 2 and row 3 of the cell.
Points WithDagesh(Points p) {
  p.emplace_back(2, 3);
  return p;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct MarkCase {
  const char* name;
  std::uint8_t code;
  Points offsets;
};

class EachMark : public ::testing::TestWithParam<MarkCase> {};

TEST_P(EachMark, DrawsItsShapeInItsCell) {
  testing::FreshMachine();
  const auto& c = GetParam();
  STRINGWORD line;
  line += static_cast<char>(c.code);
  line += ';';
  // One code and the ";": the code's cell is the one just left of X.
  GRAMMER(line, 100, 50);
  // With L = 2 the code at position 1 has its cell at 100 - 8 * (2 - 1) = 92. For the codes with
  // no shape this checks that nothing at all is drawn.
  EXPECT_EQ(MarksOnScreen(), Sorted(Shifted(c.offsets, 92, 50)));
  // Colour 200 must be left set even after a code that draws nothing.
  EXPECT_EQ(GRAPH256.WORK_COLOR, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, EachMark,
    ::testing::Values(MarkCase{"het", 0x87, HIRIQ}, MarkCase{"kaf", 0x8B, WithDagesh(HIRIQ)},
                      MarkCase{"tsadi", 0x96, TSERE}, MarkCase{"resh", 0x98, WithDagesh(TSERE)},
                      MarkCase{"samekh", 0x91, SEGOL}, MarkCase{"gimel", 0x82, WithDagesh(SEGOL)},
                      MarkCase{"alef", 0x80, SHEVA}, MarkCase{"lamed", 0x8C, WithDagesh(SHEVA)},
                      MarkCase{"pe", 0x94, PATAH}, MarkCase{"tav", 0x9A, WithDagesh(PATAH)},
                      MarkCase{"qof", 0x97, QAMATS}, MarkCase{"mem", 0x8E, WithDagesh(QAMATS)},
                      MarkCase{"nun", 0x90, HATAF}, MarkCase{"ayin", 0x92, WithDagesh(HATAF)},
                      MarkCase{"bet", 0x81, WithDagesh(QUBUTS)},
                      MarkCase{"dalet", 0x83, WithDagesh(QUBUTS)}, MarkCase{"vav", 0x85, HOLAM},
                      MarkCase{"he", 0x84, WithDagesh(HOLAM)}, MarkCase{"shin", 0x99, SHURUK},
                      MarkCase{"zayin", 0x86, NONE}, MarkCase{"tet", 0x88, NONE},
                      MarkCase{"yod", 0x89, NONE}, MarkCase{"final_kaf", 0x8A, NONE},
                      MarkCase{"final_mem", 0x8D, NONE}, MarkCase{"final_nun", 0x8F, NONE},
                      MarkCase{"final_pe", 0x93, NONE}, MarkCase{"final_tsadi", 0x95, NONE},
                      MarkCase{"space", ' ', NONE}, MarkCase{"digit", '5', NONE},
                      MarkCase{"latin", 'A', NONE}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr auto kQamatsHiriq = "קח;"_cp862;
constexpr auto kAfterSemicolon = "ח;קק"_cp862;

TEST(VowelPoints, MarksAreCountedFromTheEndOfTheMarkLine) {
  struct Case {
    const char* what;
    std::string_view line;
    Points expected;  // at X = 200, Y = 60
  };
  const Case cases[] = {
      {"qamats and hiriq under two letters", kQamatsHiriq.view(),
       [] {
         // L is 3 with the semicolon, so the cells begin at 200 - 8 * 2 = 184 and 200 - 8 * 1 =
         // 192.
         Points p = Shifted(QAMATS, 184, 60);
         const Points h = Shifted(HIRIQ, 192, 60);
         p.insert(p.end(), h.begin(), h.end());
         return p;
       }()},
      // Characters after the ";" are not drawn but count: the marks move a cell left each.
      {"two characters after the semicolon", kAfterSemicolon.view(), Shifted(HIRIQ, 176, 60)},
      {"semicolon only", ";", {}},
      {"empty mark line", "", {}},
      {"spaces mark nothing", "  ;", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a clear screen, since the marks of the case before would otherwise be
    // counted too.
    testing::FreshMachine();
    GRAMMER(STRINGWORD(c.line), 200, 60);
    EXPECT_EQ(MarksOnScreen(), Sorted(c.expected));
  }
}

// The limit counts positions from the start of the line, while places on the screen count from its
// end. Dropped marks are therefore the rightmost ones: positions 41 to 45 would have their points
// at columns 282 to 314, well on the screen, and would show up if they were drawn.
TEST(VowelPoints, OnlyTheFirstFortyPositionsCarryMarks) {
  testing::FreshMachine();
  // 45 hiriq codes and the ";": L = 46, so position i has its cell at X - 8 * (46 - i).
  STRINGWORD line(std::string(45, '\x87') + ";");
  constexpr int X = 319, Y = 50;
  GRAMMER(line, X, Y);
  Points expected;
  for (int i = 1; i <= 40; ++i) {
    const int x = X - 8 * (46 - i) + 3;
    // Position 1 would fall at 319 - 360 + 3 = -38. The first point on the screen is that of
    // position 6, at column 2, so 35 of the 40 marks are expected.
    if (x >= 0) expected.emplace_back(x, Y + 8);
  }
  EXPECT_EQ(MarksOnScreen(), Sorted(expected));
}

// The full view's codes stand under the characters of their text, counted from its end at X,
// whatever the mark line holds; codes that are not one per character are not drawn at all.
TEST(VowelPoints, TheFullViewsCodesStandUnderTheirTextsCharacters) {
  constexpr auto kTwoBets = "בב"_cp862;
  struct Case {
    const char* what;
    std::string_view marks, codes;
    Points expected;  // at X = 200, Y = 60
  };
  const Case cases[] = {
      {"one code and the \";\" per character", "\x87 ;", "01",
       Shifted(HIRIQ, 184, 60) + Shifted({{2, 3}}, 192, 60)},
      {"a mark line of \";\" alone", ";", "11",
       Shifted({{2, 3}}, 184, 60) + Shifted({{2, 3}}, 192, 60)},
      {"codes for another text", "\x87 ;", "011", Shifted(HIRIQ, 184, 60)},
      {"no codes", "\x8B ;", "", Shifted(WithDagesh(HIRIQ), 184, 60)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FreshMachine();
    GRAMMER(STRINGWORD(c.marks), 200, 60, {kTwoBets.view(), c.codes});
    EXPECT_EQ(MarksOnScreen(), Sorted(c.expected));
  }
}

}  // namespace
}  // namespace milim
