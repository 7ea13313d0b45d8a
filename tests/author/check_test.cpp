// milim-author check on a folder of good and bad exercise and picture files.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "author.h"
#include "platform/cp862.h"
#include "test_files.h"

namespace milim::author {
namespace {

namespace fs = std::filesystem;
using testing::FixturePath;
using testing::ReadBytes;
using testing::WriteBytes;

std::string Built(const std::string& fixture) {
  Diagnostics diag;
  return BuildExercise(ReadBytes(FixturePath(fixture)), fixture, diag).value();
}

// A file as it was before the points block: its text alone.
std::string WithoutBlock(const std::string& bytes) {
  return bytes.substr(0, bytes.find('\x1A'));
}

std::string Replace(std::string s, std::string_view from, std::string_view to) {
  const std::size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos);
  return s.replace(at, from.size(), to);
}

std::string View(unsigned w, unsigned h, std::size_t pixels) {
  std::string b = {'\xFF',
                   '\x01',
                   static_cast<char>(w & 0xFF),
                   static_cast<char>(w >> 8),
                   static_cast<char>(h & 0xFF),
                   static_cast<char>(h >> 8)};
  return b + std::string(pixels, '\x05');
}

std::string Screen(std::size_t size) {
  return std::string("\xFF\x00", 2) + std::string(size - 2, '\x01');
}

// Every exercise file (the three fixtures stand for every kind and level: one for each layout)
// and pictures.
void WriteGoodFiles(const fs::path& dir) {
  for (const std::string& name : ExerciseFileNames()) {
    const Kind kind = KindFromFileName(name).value();
    const std::string fixture = HasRows(kind)        ? "OutW3.txt"
                                : HasSentences(kind) ? "CompS3.txt"
                                                     : "TowW3.txt";
    WriteBytes(dir / (name == "OutW3.Txt" ? "outw3.txt" : name), Built(fixture));  // any case
  }
  WriteBytes(dir / "Tavit.scr", Screen(64002));
  WriteBytes(dir / "smile.vie", View(3, 2, 6));
  WriteBytes(dir / "fl11.pic", std::string(256, '\x3F'));  // runs of colour 0
  WriteBytes(dir / "notes.txt", "not a game file\n");
  // The fixtures' words in the short spelling that hspell cannot know.
  WriteBytes(dir / "hspell-unknown.txt",
             "# short spellings\nצוה\tpointed spelling\nאמא\tpointed spelling\nכסא\tpointed spelling\n"
             "צהב\tpointed spelling\nסתו\tpointed spelling\nלויתן\tpointed spelling\n");
}

int Check(const fs::path& dir, std::string& out) {
  std::ostringstream o, e;
  const int rc = RunAuthor({"check", dir.string()}, o, e);
  out = o.str();
  return rc;
}

TEST(Check, AFolderOfGoodFilesPasses) {
  const fs::path dir = testing::ScratchDir();
  WriteGoodFiles(dir);
  std::string out;
  EXPECT_EQ(Check(dir, out), 0);
  EXPECT_EQ(out, "");
}

TEST(Check, EveryBadFileIsReportedWithItsLine) {
  const fs::path dir = testing::ScratchDir();
  WriteGoodFiles(dir);
  // Files without a points block (a block no longer fits a text changed after it, which the
  // points block tests see to), each spoiled in its text. Row 1's odd word becomes a word that
  // is not in the row (same length, so its marks fit).
  WriteBytes(dir / "OutW1.Txt",
             Replace(WithoutBlock(Built("OutW3.txt")), "\r\n" + std::string("אסכ"_cp862) + "\r\n",
                     "\r\n" + std::string("תלד"_cp862) + "\r\n"));
  // The first mark line loses a code.
  WriteBytes(dir / "TowW2.Txt", WithoutBlock(Built("TowW3.txt")).erase(5, 1));
  // The first sentence loses its blank.
  WriteBytes(dir / "CompS1.Txt", Replace(WithoutBlock(Built("CompS3.txt")), "___", "---"));
  WriteBytes(dir / "bird.scr", Screen(64001));
  WriteBytes(dir / "bear.vie", View(0, 2, 0));
  WriteBytes(dir / "train.vie", View(3, 2, 7));
  WriteBytes(dir / "fl12.pic", std::string(300, '\x3F'));
  WriteBytes(dir / "fl13.pic", std::string(1920, '\x7F'));  // colour 1 far below the area

  std::string out;
  EXPECT_EQ(Check(dir, out), 1);
  std::set<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) lines.insert(l.substr(dir.string().size() + 1));
  const std::vector<std::string> expected = {
      "CompS1.Txt:1: sentence",
      "OutW1.Txt:3: the odd word",
      "TowW2.Txt:2: mark line has 2 codes for a text of 3 characters",
      "bear.vie: width 0 is outside 1..320",
      "bird.scr: file has 64001 bytes; a full-screen picture has 64002",
      "fl12.pic: file has 300 bytes; only the first 256 are read",
      "fl13.pic: the runs reach row 200",
      "train.vie: file has 13 bytes; a view of 3x2 has 12",
  };
  ASSERT_EQ(lines.size(), expected.size()) << out;
  auto it = lines.begin();
  for (const std::string& e : expected) {
    EXPECT_EQ(it->substr(0, e.size()), e) << *it;
    ++it;
  }
  EXPECT_NE(out.find("no blank"), std::string::npos);
  EXPECT_NE(out.find("is not one of the words of its row"), std::string::npos);
}

TEST(Check, AMissingFolderIsAnError) {
  std::string out;
  EXPECT_EQ(Check(testing::ScratchDir() / "nothing", out), 2);
}

}  // namespace
}  // namespace milim::author
