// The milim-voice program: both directions, the warning and --strict for sound that is too
// long, and its errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "voice/sound_helpers.h"
#include "wav_io.h"

namespace milim::voice {
namespace {

class VoiceTool : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = (std::filesystem::temp_directory_path() / ("milim_voice_" + std::string(info->name())))
              .string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  int Run(const std::string& args) {
    const std::string cmd = std::string(MILIM_VOICE_TOOL) + " " + args + " >'" + dir +
                            "/out.txt' 2>'" + dir + "/err.txt'";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir + "/" + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string P(const std::string& name) { return "'" + dir + "/" + name + "'"; }
  void WriteTone(const std::string& name, double seconds) {
    WriteFileBytes(dir + "/" + name, WriteWav(test::Tone(500, 0.5, seconds, 16000)));
  }

  std::string dir;
};

TEST_F(VoiceTool, ConvertsByExtensionAndBack) {
  WriteTone("a.wav", 0.3);
  ASSERT_EQ(Run(P("a.wav") + " " + P("a.dts")), 0) << Read("err.txt");
  const auto clip = ReadFileBytes(dir + "/a.dts");
  EXPECT_EQ(clip.size(), 19 * RECORD_BYTES);  // 0.3 s is 18.7 records
  EXPECT_NE(Read("out.txt").find("19 of 54 records"), std::string::npos) << Read("out.txt");

  ASSERT_EQ(Run(P("a.dts") + " " + P("b.WAV") + " --rate 16000"), 0) << Read("err.txt");
  const Sound back = ReadWav(ReadFileBytes(dir + "/b.WAV"));
  EXPECT_EQ(back.rate, 16000);
  EXPECT_NEAR(test::AmplitudeAt(back.samples, 500, 16000), 0.5 * 0.3 / back.Seconds(), 0.05);

  // --to overrides the extension.
  ASSERT_EQ(Run(P("a.wav") + " " + P("c.bin") + " --to DTS"), 0) << Read("err.txt");
  EXPECT_EQ(ReadFileBytes(dir + "/c.bin"), clip);
}

TEST_F(VoiceTool, SoundTooLongIsCutWithAWarningOrRefusedWhenStrict) {
  WriteTone("long.wav", 1.5);
  ASSERT_EQ(Run(P("long.wav") + " " + P("long.dts")), 0) << Read("err.txt");
  EXPECT_EQ(std::filesystem::file_size(dir + "/long.dts"), MAX_BYTES);
  EXPECT_NE(Read("err.txt").find("1.50 s of sound is longer"), std::string::npos)
      << Read("err.txt");

  EXPECT_EQ(Run("--strict " + P("long.wav") + " " + P("strict.dts")), 1);
  EXPECT_FALSE(std::filesystem::exists(dir + "/strict.dts"));
  EXPECT_NE(Read("err.txt").find("nothing written"), std::string::npos) << Read("err.txt");
}

TEST_F(VoiceTool, ReportsBadInput) {
  std::ofstream(dir + "/text.wav") << "not a sound";
  std::ofstream(dir + "/tiny.dts") << "short";
  struct Case {
    std::string args;
    int code;
    std::string message;
  };
  const Case cases[] = {
      {P("text.wav") + " " + P("x.dts"), 1, "text.wav is not a WAV file"},
      {P("tiny.dts") + " " + P("x.wav"), 1, "shorter than one record"},
      {P("missing.wav") + " " + P("x.dts"), 1, "missing.wav cannot be opened"},
      {P("text.wav") + " " + P("x.mp3"), 2, "extension .dts or .wav"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.code) << c.args;
    EXPECT_NE(Read("err.txt").find(c.message), std::string::npos) << Read("err.txt");
    EXPECT_FALSE(std::filesystem::exists(dir + "/x.dts"));
  }
}

}  // namespace
}  // namespace milim::voice
