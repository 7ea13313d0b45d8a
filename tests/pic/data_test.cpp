// The committed pictures in data/: each is its PNG source in content/art converted, and each
// sprite fits the prize animation that moves it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "picture_codec.h"
#include "png_io.h"

namespace milim::pic {
namespace {

const std::string SOURCE_DIR = MILIM_SOURCE_DIR;

// content/art/pictures.txt: "source.png datafile" per line, # starts a comment.
std::map<std::string, std::string> Manifest() {
  std::ifstream in(SOURCE_DIR + "/content/art/pictures.txt");
  std::map<std::string, std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string source, target;
    if (fields >> source >> target) out[target] = source;
  }
  return out;
}

IndexedImage LoadView(const std::string& name) {
  return DecodeView(ReadFileBytes(SOURCE_DIR + "/data/" + name));
}

TEST(CommittedPictures, EveryGamePictureIsMadeFromItsSource) {
  const std::map<std::string, std::string> manifest = Manifest();
  const char* game_files[] = {"Tavit.scr",    "smalldon.vie", "smile.vie", "strekoza.vie",
                              "vertolet.vie", "samolet.vie",  "bear.vie",  "bird.vie",
                              "train.vie",    "fl11.pic",     "fl12.pic"};
  ASSERT_EQ(manifest.size(), std::size(game_files));
  for (const char* name : game_files) {
    SCOPED_TRACE(name);
    ASSERT_EQ(manifest.count(name), 1u);
    const std::string target(name);
    const RgbaImage source =
        ReadPng(ReadFileBytes(SOURCE_DIR + "/content/art/" + manifest.at(target)));
    const Format format = ParseFormat(target.substr(target.rfind('.')));
    EXPECT_EQ(Encode(source, format), ReadFileBytes(SOURCE_DIR + "/data/" + target))
        << "data/" << target << " is out of date: rebuild it with the pictures target";
  }
}

struct Box {
  int l, t, r, b;
};

// A moving part: its rectangle relative to the sprite and the way it is put back, one pixel off.
struct Part {
  Box box;
  int dx, dy;
};
constexpr int R = 1, D = 2, U = 3;  // flaps right, down, up
Part P(Box box, int way) {
  return {box, way == R, way == D ? 1 : way == U ? -1 : 0};
}

// One prize animation: where the sprite starts, how it steps, and its moving parts.
struct Animation {
  const char* file;
  int x0, y0, dx, dy, cycles;
  std::vector<Part> parts;
};

const std::vector<Animation>& Animations() {
  static const std::vector<Animation> all = {
      {"smalldon.vie",
       150,
       60,
       -1,
       1,
       50,
       {P({26, 17, 36, 22}, R), P({0, 11, 5, 16}, D), P({20, 9, 25, 13}, D)}},
      {"strekoza.vie",
       160,
       60,
       -1,
       1,
       50,
       {P({24, 18, 29, 22}, R), P({4, 8, 10, 17}, D), P({29, 1, 35, 11}, D)}},
      {"vertolet.vie", 150, 60, -1, 1, 50, {P({1, 1, 7, 4}, D), P({31, 1, 36, 4}, D)}},
      {"samolet.vie", 150, 60, -1, 1, 50, {P({1, 5, 7, 8}, D), P({2, 13, 8, 17}, D)}},
      {"bird.vie",
       60,
       60,
       1,
       1,
       50,
       {P({2, 10, 5, 14}, R), P({23, 1, 31, 5}, D), P({6, 1, 14, 4}, D)}},
      {"bear.vie",
       170,
       60,
       -1,
       0,
       50,
       {P({1, 14, 8, 19}, R), P({21, 22, 25, 27}, D), P({2, 22, 9, 27}, D)}},
      {"train.vie",
       140,
       60,
       -1,
       0,
       50,
       {P({18, 1, 36, 9}, R), P({7, 27, 22, 32}, D), P({35, 27, 51, 32}, D)}},
      // The face stands still and moves its eyes down and its mouth up.
      {"smile.vie",
       100,
       60,
       0,
       0,
       15,
       {P({7, 9, 12, 11}, D), P({17, 9, 22, 11}, D), P({10, 16, 18, 19}, U)}},
  };
  return all;
}

bool Inside(const Box& inner, const Box& outer) {
  return inner.l >= outer.l && inner.t >= outer.t && inner.r <= outer.r && inner.b <= outer.b;
}

TEST(CommittedPictures, SpritesStayInsideThePrizeRectangle) {
  const Box saved{50, 50, 200, 150};  // what the prize restores afterwards
  for (const Animation& a : Animations()) {
    SCOPED_TRACE(a.file);
    const IndexedImage sprite = LoadView(a.file);
    const Box own{0, 0, sprite.width - 1, sprite.height - 1};
    for (const Part& p : a.parts) {
      const Box moved{p.box.l + p.dx, p.box.t + p.dy, p.box.r + p.dx, p.box.b + p.dy};
      EXPECT_TRUE(Inside(moved, own)) << "a moving part leaves the sprite";
    }
    for (int k = 0; k <= a.cycles; ++k) {
      const int x = a.x0 + k * a.dx, y = a.y0 + k * a.dy;
      ASSERT_TRUE(Inside({x, y, x + sprite.width - 1, y + sprite.height - 1}, saved))
          << "step " << k << " at (" << x << "," << y << ") is outside";
    }
  }
}

TEST(CommittedPictures, MovingSpritesLeaveNoTrail) {
  // The prize copies a sprite whole at each step; the edges it moves away from are not drawn
  // over again, so they must be the screens' background colour 1.
  for (const Animation& a : Animations()) {
    SCOPED_TRACE(a.file);
    const IndexedImage sprite = LoadView(a.file);
    const int trailing_column = a.dx < 0 ? sprite.width - 1 : 0;
    if (a.dx != 0) {
      for (int y = 0; y < sprite.height; ++y)
        EXPECT_EQ(sprite.at(trailing_column, y), 1)
            << "column " << trailing_column << ", row " << y;
    }
    if (a.dy > 0) {
      for (int x = 0; x < sprite.width; ++x)
        EXPECT_EQ(sprite.at(x, 0), 1) << "top row, column " << x;
    }
  }
}

TEST(CommittedPictures, EveryMovingPartShowsWhenItMoves) {
  // A part cut out and put back one pixel off must change the picture; a part cut from a plain
  // area would flap unseen.
  for (const Animation& a : Animations()) {
    const IndexedImage sprite = LoadView(a.file);
    for (const Part& p : a.parts) {
      SCOPED_TRACE(std::string(a.file) + " part at " + std::to_string(p.box.l) + "," +
                   std::to_string(p.box.t));
      int changed = 0;
      for (int y = p.box.t; y <= p.box.b; ++y)
        for (int x = p.box.l; x <= p.box.r; ++x)
          changed += sprite.at(x, y) != sprite.at(x + p.dx, y + p.dy);
      EXPECT_GE(changed, 3);
    }
  }
}

TEST(CommittedPictures, FaceEyesLieUnderTheAnswerCircles) {
  // The answer check rings the eyes with circles centred 8 pixels down and 8 and 22 across; the
  // face must be drawn there, not transparent, and its pupils must differ from the face.
  const IndexedImage face = LoadView("smile.vie");
  for (int cx : {8, 22}) {
    SCOPED_TRACE(cx);
    EXPECT_NE(face.at(cx, 8), 0);
    EXPECT_NE(face.at(cx, 8), face.at(15, 4));  // a pupil, not the forehead
  }
}

TEST(CommittedPictures, IntermissionDrawingsKeepToTheirArea) {
  for (const char* name : {"fl11.pic", "fl12.pic"}) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> file = ReadFileBytes(SOURCE_DIR + "/data/" + name);
    EXPECT_LE(file.size(), std::size_t(RUN_MAX_BYTES));
    EXPECT_EQ(file.size() % RUN_RECORD, 0u);
    std::vector<std::string> notes;
    DecodeRuns(file, &notes);
    EXPECT_TRUE(notes.empty()) << "the game would leave part of the file unread";
  }
}

// The tool itself, as a user runs it.
class PicTool : public ::testing::Test {
 protected:
  std::string dir = std::string(MILIM_BINARY_DIR) + "/tests/pic/tool-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
  void SetUp() override { std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()); }
  int Run(const std::string& args) {
    const std::string cmd = std::string(MILIM_PIC_TOOL) + " " + args + " >'" + dir +
                            "/out.txt' 2>'" + dir + "/err.txt'";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Err() {
    std::ifstream in(dir + "/err.txt");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(PicTool, ConvertsByExtensionAndBack) {
  RgbaImage image(4, 2, {0, 0, 0, 0});
  image.at(1, 0) = ProgramColours()[14];
  image.at(2, 1) = ProgramColours()[147];
  WriteFileBytes(dir + "/a.png", WritePng(image));
  ASSERT_EQ(Run(dir + "/a.png " + dir + "/a.vie"), 0) << Err();
  EXPECT_EQ(ReadFileBytes(dir + "/a.vie"), Encode(image, Format::View));
  ASSERT_EQ(Run(dir + "/a.vie " + dir + "/b.png"), 0) << Err();
  EXPECT_EQ(ReadPng(ReadFileBytes(dir + "/b.png")), image);
  ASSERT_EQ(Run("--to pic " + dir + "/a.png " + dir + "/c.bin"), 1);
  EXPECT_NE(Err().find("198 pixels wide"), std::string::npos) << Err();
}

TEST_F(PicTool, RefusesAPictureOverTheScreenSize) {
  WriteFileBytes(dir + "/wide.png", WritePng(RgbaImage(321, 10, {255, 0, 0, 255})));
  EXPECT_EQ(Run(dir + "/wide.png " + dir + "/wide.vie"), 1);
  EXPECT_NE(Err().find("321x10"), std::string::npos) << Err();
  EXPECT_EQ(Run(dir + "/missing.png " + dir + "/x.vie"), 1);
  EXPECT_NE(Err().find("missing.png: does not exist"), std::string::npos) << Err();
}

}  // namespace
}  // namespace milim::pic
