// The share link: the game file compressed into the page's address, read back the same, and
// `milim-author link` refusing what is no game file.
#include "share_link.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "author.h"
#include "test_files.h"

namespace milim::author {
namespace {

struct AuthorRun {
  int code;
  std::string out, err;
};

// Runs the tool inside the test process. The exit code is taken first, so both streams are
// complete when they are copied into the result.
AuthorRun Author(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunAuthor(args, out, err);
  return {code, out.str(), err.str()};
}

TEST(ShareLink, Base64UrlRoundTripsEveryLengthAndRefusesOtherCharacters) {
  std::string bytes;
  // The text grows by one byte a turn, so lengths 0 to 259 meet every remainder of 3, where the
  // encoding ends differently. As 37 is odd, n * 37 + 11 cut to a byte takes all 256 values in 256
  // turns.
  for (int n = 0; n < 260; ++n) {
    SCOPED_TRACE(n);
    const std::string text = Base64Url(bytes);
    EXPECT_EQ(
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
        std::string::npos);
    EXPECT_EQ(FromBase64Url(text), bytes);
    bytes += static_cast<char>(n * 37 + 11);
  }
  // The bits 11111011 11111111 split into 62, 63 and, filled up with two zeros, 60: "-", "_" and
  // "8". These are the two characters in which this alphabet differs from plain Base64, and no "="
  // follows.
  EXPECT_EQ(Base64Url("\xFB\xFF"), "-_8");
  // In turn: a character of plain Base64, padding, a lone character (6 bits, too few for a byte)
  // and a space.
  for (const char* bad : {"ab+c", "abc=", "a", "ab cd"}) EXPECT_FALSE(FromBase64Url(bad)) << bad;
}

TEST(ShareLink, CompressedFileComesBackWholeAndNothingElseDoes) {
  const std::string file =
      testing::ReadBytes(std::filesystem::path(MILIM_SOURCE_DIR) / "data" / "TowW3.Txt");
  const std::string packed = Compress(file);
  EXPECT_LT(packed.size(), file.size() / 2);
  EXPECT_EQ(Decompress(packed, kMostLinkedBytes), file);
  // Cut short, a byte changed (the Adler-32 check finds what inflating alone does not), bytes
  // after the end, and more than a link may carry.
  EXPECT_FALSE(Decompress(packed.substr(0, packed.size() - 1), kMostLinkedBytes));
  std::string changed = packed;
  // Flips a single bit in the middle and keeps the length.
  changed[packed.size() / 2] ^= 0x10;
  EXPECT_FALSE(Decompress(changed, kMostLinkedBytes));
  EXPECT_FALSE(Decompress(packed + "x", kMostLinkedBytes));
  // The limit holds for the size after inflating, since a run of one letter packs into far less,
  // and it is inclusive: kMostLinkedBytes comes back whole, one byte more is refused.
  EXPECT_FALSE(Decompress(Compress(std::string(kMostLinkedBytes + 1, 'a')), kMostLinkedBytes));
  EXPECT_EQ(Decompress(Compress(std::string(kMostLinkedBytes, 'a')), kMostLinkedBytes)->size(),
            kMostLinkedBytes);
}

TEST(ShareLink, TheLinkIsTheSiteWithTheFileInItsFragment) {
  // The site already has a fragment, "#old", which the link must replace and not extend.
  const std::string link = ShareLink("https://school.example/milim/#old", "TowW3.Txt", "ab");
  EXPECT_EQ(link, "https://school.example/milim/#file=TowW3.Txt&z=" + Base64Url(Compress("ab")));
}

TEST(LinkCommand, PrintsTheLinkOfAGameFileUnderTheGameName) {
  const auto dir = testing::ScratchDir();
  const std::string file =
      testing::ReadBytes(std::filesystem::path(MILIM_SOURCE_DIR) / "data" / "OutW2.Txt");
  // Written in lower case on purpose: the link must carry the game's own spelling, OutW2.Txt,
  // whatever the file on disk is called.
  testing::WriteBytes(dir / "outw2.txt", file);
  const AuthorRun run =
      Author({"link", (dir / "outw2.txt").string(), "--site", "https://s.example/"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, ShareLink("https://s.example/", "OutW2.Txt", file) + "\n");
  EXPECT_EQ(Author({"link", (dir / "outw2.txt").string()}).out,
            ShareLink(kDefaultSite, "OutW2.Txt", file) + "\n");
}

TEST(LinkCommand, RefusesAFileThatIsNoGameFileTheGameReads) {
  const auto dir = testing::ScratchDir();
  // As short as TowW2.Txt below, but it must be refused for its name, with 2, and not for its
  // content, with 1.
  testing::WriteBytes(dir / "lesson.Txt", "x\r\n;\r\n");
  testing::WriteBytes(dir / "TowW3.Txt", "kind: pairs\n");
  testing::WriteBytes(dir / "TowW2.Txt", "a\r\n;\r\n");
  struct Case {
    const char* file;
    int code;
    const char* said;
  } cases[] = {
      {"lesson.Txt", 2, "does not tell the exercise and level"},
      {"TowW3.Txt", 2, "is an exercise source"},
      {"TowW2.Txt", 1, "the last screen has 2 of its 28 lines"},
      {"TowW1.Txt", 2, "TowW1.Txt"},  // no such file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const AuthorRun run = Author({"link", (dir / c.file).string()});
    EXPECT_EQ(run.code, c.code);
    // Nothing may go to the standard output on a refusal, or a script would take it for a link.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace milim::author
