// One real window: the probe program under Xvfb, grabbed and compared with the scaled frame.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/png.h"
#include "support/shell_commands.h"

namespace milim::platform {
namespace {

using testing::ScratchDir;

struct Ppm {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
};

// Accepts only binary P6 images with a maximum of 255, stored row by row with three bytes a pixel.
bool ReadPpm(const std::filesystem::path& file, Ppm& img) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> img.w >> img.h >> maxval;
  // Extraction stops before the single whitespace byte that ends the header. Left unread, it would
  // shift every sample by one byte.
  in.get();
  if (magic != "P6" || maxval != 255) return false;
  img.rgb.resize(static_cast<std::size_t>(img.w) * img.h * 3);
  in.read(reinterpret_cast<char*>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
  // A file with fewer samples than its header promises sets the fail bit, so a truncated image
  // returns false.
  return static_cast<bool>(in);
}

TEST(WindowSmoke, TheWindowShowsTheFrameScaledAtFourToThree) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert"})
    if (!testing::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  ScratchDir dir;
  // The window's system libraries (X11, D-Bus) keep memory to the end; leaks are checked in
  // the headless runs, not here.
  const std::string script = R"(cd "$1"
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$2" > probe.out 2> probe.err &
P=$!
i=0
until grep -q ready probe.out 2>/dev/null; do
  i=$((i+1)); if [ $i -gt 400 ]; then kill $P; exit 10; fi; sleep 0.05
done
W=$(xdotool search --sync --name '^milim$' | head -n 1)
import -window "$W" shot.png
kill -TERM $P
wait $P
echo $? > rc.txt
convert shot.png -depth 8 shot.ppm
)";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the shell runs it. Its wait for the ready line gives up with code 10 after 400 sleeps
  // of 0.05 s, about 20 seconds.
  std::ofstream(dir / "run.sh") << script;
  const std::string cmd =
      testing::InXvfb("1280x1024x24", "sh " + (dir / "run.sh").string() + " " +
                                          dir.path().string() + " " + MILIM_WINDOW_PROBE);
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "the probe did not come up";

  std::ifstream rc(dir / "rc.txt");
  int code = -1;
  rc >> code;
  EXPECT_EQ(code, 128 + SIGTERM) << "SIGTERM must end the program in order";

  Ppm img;
  ASSERT_TRUE(ReadPpm(dir / "shot.ppm", img));
  // A 320x200 frame stretched by 3 across and 3.6 down.
  ASSERT_EQ(img.w, 960);
  ASSERT_EQ(img.h, 720);
  static constexpr unsigned char kEga[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  // Expected colour index: a dot of 15 inside a 21x21 square of 0, elsewhere 8x8 blocks whose
  // index grows by 1 to the right and 3 downward, modulo 16.
  auto frame = [](int x, int y) {
    if (x == 100 && y == 50) return 15;
    if (y >= 40 && y < 61 && x >= 90 && x < 111) return 0;
    return (x / 8 + (y / 8) * 3) % 16;
  };
  // Screen pixel (x, y) covers window columns 3x..3x+2 and rows 3.6y..3.6y+3.6: sample the
  // middle of each, in every 8x8 block and at the dot.
  std::vector<std::pair<int, int>> points = {{100, 50}, {99, 50}, {101, 50}, {100, 49}, {100, 51}};
  for (int by = 0; by < 25; ++by)
    for (int bx = 0; bx < 40; ++bx) points.emplace_back(bx * 8 + 4, by * 8 + 4);
  int wrong = 0;
  std::string first;
  for (auto [x, y] : points) {
    const int wx = 3 * x + 1;
    // For y = 50 this is 181.8, cut to 181, within the pixel's rows 180 to 183.
    const int wy = static_cast<int>(3.6 * y + 1.8);
    const unsigned char* got = &img.rgb[(static_cast<std::size_t>(wy) * img.w + wx) * 3];
    const unsigned char* level = kEga[frame(x, y)];
    for (int c = 0; c < 3; ++c) {
      // Widens a 6-bit level to 8 bits by repeating its top two bits at the bottom: 21 becomes 85,
      // 42 becomes 170, 63 becomes 255.
      const int want = (level[c] << 2) | (level[c] >> 4);
      if (std::abs(got[c] - want) > 2) {
        if (wrong++ == 0)
          first = "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") channel " +
                  std::to_string(c) + ": " + std::to_string(got[c]) + " != " + std::to_string(want);
        // One bad channel is enough, so the count is of pixels.
        break;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << first;
}

}  // namespace
}  // namespace milim::platform
