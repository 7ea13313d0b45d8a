// The picture tool's run coder against the game's reader and drawing: what the tool writes is
// what the intermission draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/graph256.h"
#include "picture_codec.h"
#include "pictures/use256.h"
#include "platform/platform.h"
#include "support/files.h"

namespace milim {
namespace {

TEST(RunsRoundTrip, TheGameDrawsWhatThePictureToolEncoded) {
  struct Case {
    const char* name;
    std::function<std::uint8_t(int x, int y)> colour;
    int rows;
  };
  const Case cases[] = {
      // Long runs, cut at 64 pixels and at the row's end.
      {"bands", [](int x, int y) { return static_cast<std::uint8_t>((y / 10 + x / 50) % 4); }, 199},
      // Runs that go on from the end of one row into the next.
      {"wrapping", [](int x, int y) { return static_cast<std::uint8_t>(((y * 198 + x) / 37) % 4); },
       199},
      // A drawing that ends early: the rest of the area stays the background.
      {"short", [](int x, int y) { return static_cast<std::uint8_t>(1 + (x + y) / 90 % 3); }, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pic::IndexedImage image(pic::RUN_ROW_WIDTH, pic::RUN_MAX_ROWS, 0);
    for (int y = 0; y < c.rows; ++y)
      for (int x = 0; x < pic::RUN_ROW_WIDTH; ++x) image.at(x, y) = c.colour(x, y);
    const std::vector<std::uint8_t> file = pic::EncodeRuns(image);

    platform::ResetProgramState();
    const auto dir = testing::FreshDataDir();
    testing::WriteAll(dir / "fl11.pic",
                      std::string(reinterpret_cast<const char*>(file.data()), file.size()));
    INITGRAPH();
    // The intermission's drawing area: columns and rows 1..199 of the screen, on colour 0.
    SETFILLSTYLE(SOLIDFILL, 0);
    BAR(1, 1, 199, 199);
    DRAWPICRUNS(READPICFILE("fl11.pic"));

    int wrong = 0;
    for (int y = 0; y < pic::RUN_MAX_ROWS; ++y)
      for (int x = 0; x < pic::RUN_ROW_WIDTH; ++x)
        wrong += platform::FrameBuffer()[(y + 1) * 320 + x + 1] != image.at(x, y);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(pic::DecodeRuns(file), image) << "the tool reads back what it wrote";
  }
}

}  // namespace
}  // namespace milim
