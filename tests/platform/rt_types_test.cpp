/*
 * Checks the conversions between UTF-8 and code page 862, then the limits of the counted strings
 * and the array that starts at index 1. The literal suffix converts at compile time and
 * Utf8ToCp862 at run time, and both must give the same bytes in the order the letters are stored.
 * Only the run-time path reports text it cannot convert, as an empty optional.
 */
#include "platform/rt_types.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/cp862.h"

namespace milim {
namespace {

TEST(Cp862, ConvertsLettersOneByOneWithoutReordering) {
  constexpr auto text = "רבסה"_cp862;
  // Four Hebrew letters take eight bytes in UTF-8 but one each here, and no terminator is counted.
  static_assert(text.size == 4);
  EXPECT_EQ(text.view(), "\x98\x81\x91\x84");
  EXPECT_EQ(("את"_cp862).view(), "\x80\x9A");
  EXPECT_EQ(("Esc-ך"_cp862).view(), "Esc-\x8A");
}

TEST(Cp862, RunTimeConversionKeepsTheOrderAndRefusesWhatTheCodePageLacks) {
  struct Case {
    std::string_view utf8;
    std::optional<std::string_view> cp862;
  };
  const Case cases[] = {
      {"רבסה", "\x98\x81\x91\x84"}, {"PgDn-ת א", "PgDn-\x9A \x80"},
      {"£░", "\x9C\xB0"},          // the half it shares with code page 437
      {"é", std::nullopt},         // not in the code page
      {"\xD7", std::nullopt},      // a cut sequence
      {"\xC0\xAF", std::nullopt},  // an overlong form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const std::optional<std::string> got = Utf8ToCp862(c.utf8);
    ASSERT_EQ(got.has_value(), c.cp862.has_value());
    if (got) {
      EXPECT_EQ(*got, *c.cp862);
    }
  }
  // Going there and back must return the same byte, which fails if two bytes share a code point.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(Cp862FromCodePoint(CodePointFromCp862(byte)), byte) << b;
  }
}

TEST(PString, KeepsAtMostItsCapacityAndIndexesFromOne) {
  PString<5> s("abcdefgh");
  EXPECT_EQ(s.length(), 5);
  EXPECT_EQ(s[1], 'a');
  EXPECT_EQ(s[5], 'e');
  // The string already holds its five characters, so appending adds nothing.
  s += "xyz";
  EXPECT_EQ(s.view(), "abcde");
  ANYSTR a(std::string(300, 'q'));
  EXPECT_EQ(a.length(), 255);
  EXPECT_EQ(ANYSTR("ab"), ANYSTR("ab"));
  // Lengths count in a comparison: a trailing space makes the strings differ.
  EXPECT_FALSE(ANYSTR("ab") == ANYSTR("ab "));
}

TEST(Array1, IndexesFromItsFirstIndex) {
  Array1<int, 3> a;
  a[1] = 10;
  a[3] = 30;
  EXPECT_EQ(*a.begin(), 10);
  EXPECT_EQ(a.last(), 3);
}

}  // namespace
}  // namespace milim
