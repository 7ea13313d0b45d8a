// Whole runs of the program itself, headless from a script: start-up, menu, one exercise run to
// its results, and the way out. The results screen is compared with the one drawn in-process
// for the counts the run should have reached.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "exercises/genlib.h"
#include "platform/platform.h"
#include "shell/tvartyp.h"
#include "testlib/exercise_files.h"
#include "testlib/virtual_backend.h"

#ifdef MILIM_PROGRAM

namespace milim {
namespace {

using testing_support::FixtureDir;
using testing_support::FreshMachine;
using testing_support::OddWord;
using testing_support::OddWordScreen;
using testing_support::VirtualBackend;
using testing_support::WriteLines;
using Screen = std::vector<std::uint8_t>;

// The palette indices of a 320x200 PNG shot, or nothing when it cannot be read.
std::optional<Screen> ReadShot(const std::filesystem::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Screen pixels;
  bool ok = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    if (png_get_image_width(png, info) == 320 && png_get_image_height(png, info) == 200 &&
        png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
        png_get_bit_depth(png, info) == 8) {
      png_bytepp rows = png_get_rows(png, info);
      for (int y = 0; y < 200; ++y) pixels.insert(pixels.end(), rows[y], rows[y] + 320);
      ok = true;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  if (!ok) return std::nullopt;
  return pixels;
}

// The results screen for the given counts, as the program draws it.
Screen ResultsScreen(std::int16_t answers, std::int16_t good) {
  VirtualBackend& b = FreshMachine();
  TVARTYP.ANSWERNUM = answers;
  TVARTYP.GOODANSWER = good;
  Screen shown;
  b.pupil = [&] {
    if (shown.empty()) {
      const std::uint8_t* fb = platform::FrameBuffer();
      shown.assign(fb, fb + platform::FRAME_BYTES);
    }
    return platform::BiosPushKey('x', 0x2D);
  };
  TESTRESULT();
  return shown;
}

int RunProgram(const std::filesystem::path& dir, const std::vector<std::string>& script) {
  {
    std::ofstream out(dir / "run.script");
    for (const auto& line : script) out << line << "\n";
  }
  const std::string command = std::string("\"") + MILIM_PROGRAM + "\" --headless --seed 7" +
                              " --data-dir \"" + dir.string() + "\" --script \"" +
                              (dir / "run.script").string() + "\" 2>\"" +
                              (dir / "stderr.txt").string() + "\"";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> StartToMenu(char choice) {
  return {"key Space  # title", "key Space  # instructions", std::string("key ") + choice,
          "key Enter  # the easy level"};
}

TEST(ProgramRuns, OddWordOutFromTheMenuToItsResultsAndOut) {
  const auto dir = FixtureDir();
  std::vector<std::string> file = OddWordScreen(1);
  const std::vector<std::string> second = OddWordScreen(2);
  file.insert(file.end(), second.begin(), second.end());
  WriteLines(dir / "OutW3.Txt", file);

  std::vector<std::string> script = StartToMenu('4');
  script.insert(script.end(), {"key Left Enter Right  # a wrong word on row 1"});
  int word = 1;
  for (int r = 1; r <= 9; ++r) {
    for (; word < OddWord(r); ++word) script.push_back("key Left");
    for (; word > OddWord(r); --word) script.push_back("key Right");
    script.push_back(r < 9 ? "key Enter Down" : "key Enter");
  }
  script.insert(script.end(), {"key Enter PgDn  # screen 2 follows at once",
                               "shot " + (dir / "results.png").string(), "key x  # results",
                               "key x  # intermission", "key 6  # exit"});
  std::filesystem::remove(dir / "results.png");

  ASSERT_EQ(RunProgram(dir, script), 0);
  const std::optional<Screen> shot = ReadShot(dir / "results.png");
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(*shot == ResultsScreen(11, 10)) << "11 answers, 10 right";
}

TEST(ProgramRuns, SentenceCompletionFromTheMenuToItsResultsAndOut) {
  const auto dir = FixtureDir();
  // Screen 1: every answer and every distractor is the same word, so any bank slot is right.
  // Screen 2 ends after its sentences: its bank stays the first screen's, which does not hold
  // the answer of its first sentence.
  const std::string w = "\x8E\x8C\x84", v = "\x81\x80";
  std::vector<std::string> file;
  for (int i = 1; i <= 5; ++i) file.insert(file.end(), {"\x80\x80 ____ \x81", ";", w, ";"});
  for (int d = 6; d <= 9; ++d) file.insert(file.end(), {w, ";"});
  for (int i = 1; i <= 5; ++i) file.insert(file.end(), {"\x82 ___ \x83\x83", ";", v, ";"});
  WriteLines(dir / "CompS3.Txt", file);

  std::vector<std::string> script = StartToMenu('5');
  script.insert(script.end(),
                {"key Enter Down Enter Down Enter Down Enter Down Enter  # five right",
                 "key x  # intermission", "key Enter  # wrong", "key Esc", "key x  # intermission",
                 "shot " + (dir / "results.png").string(), "key x  # results",
                 "key x  # intermission", "key 6  # exit"});
  std::filesystem::remove(dir / "results.png");

  ASSERT_EQ(RunProgram(dir, script), 0);
  const std::optional<Screen> shot = ReadShot(dir / "results.png");
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(*shot == ResultsScreen(6, 5)) << "6 answers, 5 right";
}

}  // namespace
}  // namespace milim

#endif  // MILIM_PROGRAM
