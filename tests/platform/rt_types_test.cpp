#include "platform/rt_types.h"

#include <gtest/gtest.h>

#include "platform/cp862.h"

namespace milim {
namespace {

TEST(Cp862, ConvertsLettersOneByOneWithoutReordering) {
  constexpr auto text = "רבסה"_cp862;
  static_assert(text.size == 4);
  EXPECT_EQ(text.view(), "\x98\x81\x91\x84");
  EXPECT_EQ(("את"_cp862).view(), "\x80\x9A");
  EXPECT_EQ(("Esc-ך"_cp862).view(), "Esc-\x8A");
}

TEST(PString, KeepsAtMostItsCapacityAndIndexesFromOne) {
  PString<5> s("abcdefgh");
  EXPECT_EQ(s.length(), 5);
  EXPECT_EQ(s[1], 'a');
  EXPECT_EQ(s[5], 'e');
  s += "xyz";
  EXPECT_EQ(s.view(), "abcde");
  ANYSTR a(std::string(300, 'q'));
  EXPECT_EQ(a.length(), 255);
  EXPECT_EQ(ANYSTR("ab"), ANYSTR("ab"));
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
