#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "headless/headless.h"
#include "platform/platform.h"
#include "support/files.h"
#include "support/png.h"

namespace milim::platform {
namespace {

using testing::PngImage;
using testing::ReadIndexedPng;
using testing::ScratchDir;

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }

  void Install(const std::string& script, HeadlessOptions options = {}) {
    options.script = script;
    options.script_name = "test";
    const auto error = InstallHeadlessBackend(options);
    ASSERT_FALSE(error.has_value()) << error->message;
  }
  ScratchDir dir;
};

std::uint64_t Ms() {
  return ProgramTimeNs() / 1000000u;
}

TEST_F(HeadlessTest, IdlePollingJumpsTheClockToEachWait) {
  Install("wait 500\nkey a\nwait 200\nkey b\n");
  static std::vector<std::pair<char, std::uint64_t>> got;
  got.clear();
  const int code = RunProgram([] {
    for (;;) {
      while (!KeyPressed()) {
      }
      got.emplace_back(static_cast<char>(ReadKey()), Ms());
    }
  });
  EXPECT_EQ(code, 3);  // the script ran out while the program waited
  EXPECT_EQ(got, (std::vector<std::pair<char, std::uint64_t>>{{'a', 500}, {'b', 700}}));
}

TEST_F(HeadlessTest, ADelayingProgramRunsItsOwnClockThroughAWait) {
  Install("wait 100\nkey x\n");
  static int frames;
  static std::uint64_t at;
  frames = 0;
  RunProgram([] {
    for (;;) {
      Delay(10);
      ++frames;
      if (KeyPressed()) break;
    }
    at = Ms();
    ReadKey();
    ReadKey();
  });
  EXPECT_EQ(frames, 10);
  EXPECT_EQ(at, 100u);
}

// A key that starts an animation: the wait after it runs the animation's Delays at their
// moments, although no Delay came between the look that gave the key and the next one.
TEST_F(HeadlessTest, AWaitRightAfterAnInputRunsTheProgramsDelays) {
  Install("key a\nwait 100\nkey b\n");
  static int frames;
  static std::uint64_t at;
  frames = 0;
  RunProgram([] {
    ReadKey();
    while (!KeyPressed()) {
      Delay(10);
      ++frames;
    }
    at = Ms();
    ReadKey();
  });
  EXPECT_EQ(frames, 10);
  EXPECT_EQ(at, 100u);
}

// `point` puts the pointer at a pixel of the screen, where the click that follows presses.
TEST_F(HeadlessTest, OneInputPerLookAndAClickIsTwoEvents) {
  Install("key a b\npoint 7 9\nclick\n");
  static std::vector<std::uint16_t> events;
  events.clear();
  static std::vector<std::pair<int, int>> places;
  places.clear();
  static int looks_with_key;
  looks_with_key = 0;
  RunProgram([] {
    Registers r;
    MouseInt33(r);
    ASSERT_EQ(r.ax, 0xFFFF);  // the script uses the mouse: a driver is present
    r.ax = 0x0C;
    r.cx = 0x7F;
    MouseInt33(r, [](const Registers& e) {
      events.push_back(e.ax);
      places.emplace_back(e.cx, e.dx);
    });
    for (;;) {
      if (KeyPressed()) {
        ++looks_with_key;
        ReadKey();
      }
    }
  });
  EXPECT_EQ(looks_with_key, 2);
  EXPECT_EQ(events, (std::vector<std::uint16_t>{1, 2, 4}));
  EXPECT_EQ(places, (std::vector<std::pair<int, int>>(3, {14, 9})));
}

TEST_F(HeadlessTest, NoMouseCommandNoDriver) {
  Install("key a\n");
  Registers r;
  MouseInt33(r);
  EXPECT_EQ(r.ax, 0);
}

TEST_F(HeadlessTest, ShotsShowTheScreenAtTheNextEmptyLookAsIndexedColour) {
  const auto s1 = dir / "one.png", s2 = dir / "two.png";
  Install("shot " + s1.string() + "\nkey x\nshot " + s2.string() + "\n");
  RunProgram([] {
    BiosSetVideoMode(MODE_GRAPHICS_13H);
    const std::uint8_t rgb[6] = {63, 32, 1, 0, 10, 62};
    BiosSetDacBlock(200, 2, rgb);
    FrameBuffer()[0] = 200;
    FrameBuffer()[199 * 320 + 319] = 201;
    ReadKey();
    FrameBuffer()[5 * 320 + 7] = 9;
    ReadKey();
  });
  PngImage a, b;
  ASSERT_TRUE(ReadIndexedPng(s1, a));
  ASSERT_TRUE(ReadIndexedPng(s2, b));
  EXPECT_EQ(a.width, 320);
  EXPECT_EQ(a.height, 200);
  EXPECT_EQ(a.color_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(a.bit_depth, 8);
  ASSERT_EQ(a.palette.size(), 256u);
  EXPECT_EQ(a.pixels[0], 200);
  EXPECT_EQ(a.pixels[199 * 320 + 319], 201);
  EXPECT_EQ(a.pixels[5 * 320 + 7], 0);  // drawn only after the key
  EXPECT_EQ(b.pixels[5 * 320 + 7], 9);
  // 6-bit levels widened with their top bits repeated below.
  using Rgb = std::array<std::uint8_t, 3>;
  EXPECT_EQ(a.palette[200], (Rgb{255, 130, 4}));
  EXPECT_EQ(a.palette[201], (Rgb{0, 40, 251}));
  EXPECT_EQ(a.palette[9][2], 255);  // BIOS colour 9: light blue
}

// Pending shots are taken when the program ends itself, and not when a failure of the machine
// stopped it: the screen it left is not the one they were to show.
TEST_F(HeadlessTest, FinishWritesTheShotsPendingWhenTheProgramEndsItself) {
  const auto end = dir / "end.png", never = dir / "never.png";
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped);
    std::filesystem::remove(end);
    Install("key q\nwait 50\nshot " + end.string() + "\nkey z\nshot " + never.string() + "\n");
    const int code = RunProgram([] {
      BiosSetVideoMode(MODE_GRAPHICS_13H);
      ReadKey();
      FrameBuffer()[100] = 3;
      Halt(0);
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(std::filesystem::exists(end));
    EXPECT_EQ(FinishHeadless(stopped), HeadlessEnd::kWritten);
    PngImage img;
    EXPECT_EQ(ReadIndexedPng(end, img), !stopped);
    if (!stopped) {
      EXPECT_EQ(img.pixels[100], 3);
    }
    EXPECT_FALSE(std::filesystem::exists(never));  // behind an input that never came
  }
}

TEST_F(HeadlessTest, ScriptUsedUpEndsWithThreeAndAnEmptyScriptAtTheFirstLook) {
  ResetMachine();  // the power-on backend: nothing scripted
  EXPECT_EQ(RunProgram([] { ReadKey(); }), 3);
  Install("# only comments\n\n");
  EXPECT_EQ(RunProgram([] { KeyPressed(); }), 3);
}

TEST_F(HeadlessTest, CtrlBreakInTheScriptRaisesTheVector) {
  Install("key CtrlBreak\n");
  static int breaks;
  breaks = 0;
  SetIntVec(0x1B, [] { ++breaks; });
  EXPECT_EQ(RunProgram([] {
              for (;;) KeyPressed();
            }),
            3);
  EXPECT_EQ(breaks, 1);
}

TEST_F(HeadlessTest, BadScriptInstallsNothing) {
  Install("key a\n");
  HeadlessOptions bad;
  bad.script = "key a\nfly away\n";
  const auto error = InstallHeadlessBackend(bad);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->line, 2);
  // The earlier script is still in place.
  EXPECT_EQ(ReadKey(), 'a');
}

// The recording takes the place of an old file only when it is finished: until then the old
// file is as it was, and no temporary file is left after.
TEST_F(HeadlessTest, RecordsEverythingSoundedAsWav) {
  const auto wav = dir / "out.wav";
  testing::WriteAll(wav, "old");
  HeadlessOptions o;
  o.record_audio = wav;
  Install("key x\n", o);
  static std::filesystem::path target;
  static std::string during;
  target = wav;
  RunProgram([] {
    Sound(1000);
    Delay(100);
    NoSound();
    Delay(100);
    during = testing::ReadAll(target);
  });
  EXPECT_EQ(during, "old");
  EXPECT_EQ(FinishHeadless(), HeadlessEnd::kWritten);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
  std::ifstream in(wav, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 44u + 2u * 8820u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) |
                                 (static_cast<unsigned char>(bytes[at + 1]) << 8));
  };
  EXPECT_EQ(u16(20), 1u);      // PCM
  EXPECT_EQ(u16(22), 1u);      // mono
  EXPECT_EQ(u16(24), 44100u);  // rate (low word)
  EXPECT_EQ(u16(34), 16u);     // bits
  EXPECT_EQ(bytes.substr(36, 4), "data");
  // Sound in the first half, near silence at the end of the second.
  int loud = 0;
  for (std::size_t i = 0; i < 4410; ++i)
    loud = std::max(loud, std::abs(static_cast<std::int16_t>(u16(44 + 2 * i))));
  EXPECT_GT(loud, 1000);  // the speaker peaks at 2300
  EXPECT_LT(std::abs(static_cast<std::int16_t>(u16(44 + 2 * 8819))), 50);
}

std::uint32_t U32At(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// The recording goes to its file as it is made. Full, it ends there with a true header, and
// the run stops at once with code 4 (the rest of the Delay is not rendered); the exit
// procedures still wait.
TEST_F(HeadlessTest, AFullRecordingEndsWholeAndStopsTheRun) {
  const auto wav = dir / "full.wav";
  HeadlessOptions o;
  o.record_audio = wav;
  o.record_limit_bytes = 8820;  // a tenth of a second
  Install("key x\n", o);
  static bool exit_waited;
  exit_waited = false;
  ::testing::internal::CaptureStderr();
  const int code = RunProgram([] {
    ExitProc = [] {
      Delay(50);
      exit_waited = true;
    };
    Sound(1000);
    for (;;) Delay(1000);
  });
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 4);
  EXPECT_TRUE(exit_waited);
  EXPECT_LT(Ms(), 1000u);
  EXPECT_NE(err.find("the recording " + wav.string() + " is full"), std::string::npos) << err;
  EXPECT_NE(err.find("8820 bytes"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(FinishHeadless(), HeadlessEnd::kWriteFailed);
  const std::string bytes = testing::ReadAll(wav);
  ASSERT_EQ(bytes.size(), 44u + 8820u);
  EXPECT_EQ(U32At(bytes, 4), 36u + 8820u);
  EXPECT_EQ(U32At(bytes, 40), 8820u);
}

// Told once, when its header is written at the start; the run goes on and fails at its end.
TEST_F(HeadlessTest, ARecordingThatCannotBeWrittenIsToldAndFailsTheRun) {
  HeadlessOptions o;
  o.record_audio = "/dev/full";
  ::testing::internal::CaptureStderr();
  Install("key x\n", o);
  RunProgram([] {
    Delay(1000);
    ReadKey();
  });
  EXPECT_EQ(FinishHeadless(), HeadlessEnd::kWriteFailed);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "milim: /dev/full: cannot be written: No space left on device\n");
}

TEST_F(HeadlessTest, TimeOfDayStartsAtTheGivenTimeAndFollowsTheTick) {
  HeadlessOptions o;
  o.start_time_of_day = ((23 * 60 + 59) * 60 + 59) * 100;  // 23:59:59.00
  Install("wait 2000\nkey a\n", o);
  std::uint16_t h, m, s, c;
  GetTime(h, m, s, c);
  EXPECT_EQ(h, 23);
  EXPECT_EQ(m, 59);
  EXPECT_EQ(s, 59);
  EXPECT_EQ(c, 0);
  ReadKey();  // two seconds pass: the clock crosses midnight
  GetTime(h, m, s, c);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(s, 0);
  EXPECT_GT(c, 90);  // 36 ticks of 54.9 ms
}

}  // namespace
}  // namespace milim::platform
