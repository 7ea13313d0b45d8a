// The milim-voice program: both directions, the warning and --strict for sound that is too
// long, and its errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "author/tool_run.h"
#include "support/files.h"
#include "voice/sound_helpers.h"
#include "wav_io.h"

namespace milim::voice {
namespace {

// Runs the built milim-voice program through the shell on files in a scratch folder, then checks
// its exit code, its messages and the files it leaves. SetUp must set dir first, since each helper
// builds its paths from it. Run sends both output streams to out.txt and err.txt there, and Read
// fetches them. Each run overwrites these two, so a check sees only the latest run.
class VoiceTool : public ::testing::Test {
 protected:
  void SetUp() override { dir = scratch_.path().string(); }

  // `limits`: shell commands run first, such as "ulimit -v 100000".
  int Run(const std::string& args, const std::string& limits = "") {
    // The parentheses hold the limit and the program together, and && starts the program only once
    // the limit is set. The redirections stay outside them, so a message from the shell itself
    // lands in err.txt too.
    const std::string cmd = (limits.empty() ? "" : "(" + limits + " && ") +
                            std::string(MILIM_VOICE_TOOL) + " " + args +
                            (limits.empty() ? "" : ")") + " >'" + dir + "/out.txt' 2>'" + dir +
                            "/err.txt'";
    const int status = std::system(cmd.c_str());
    // A shell that ends without a normal exit gives -1, which matches none of the codes expected
    // below.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Read(const std::string& name) {
    // A file that cannot be opened reads as an empty string, so a search for a message in it fails
    // the test.
    std::ifstream in(dir + "/" + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Quoted for the shell, so the name must not hold a single quote itself.
  std::string P(const std::string& name) { return "'" + dir + "/" + name + "'"; }
  void WriteTone(const std::string& name, double seconds) {
    WriteFileBytes(dir + "/" + name, WriteWav(test::Tone(500, 0.5, seconds, 16000)));
  }

  testing::ScratchDir scratch_;  // the test's own folder in the build tree
  std::string dir;
};

TEST_F(VoiceTool, ConvertsByExtensionAndBack) {
  WriteTone("a.wav", 0.3);
  ASSERT_EQ(Run(P("a.wav") + " " + P("a.dts")), 0) << Read("err.txt");
  const auto clip = ReadFileBytes(dir + "/a.dts");
  EXPECT_EQ(clip.size(), 19 * RECORD_BYTES);  // 0.3 s is 18.7 records
  // A started record is filled up to a whole one, so 18.7 becomes 19. The limit of 54 is 6912
  // bytes in records of 128.
  EXPECT_NE(Read("out.txt").find("19 of 54 records"), std::string::npos) << Read("out.txt");

  // The capital .WAV shows that the extension counts in either case.
  ASSERT_EQ(Run(P("a.dts") + " " + P("b.WAV") + " --rate 16000"), 0) << Read("err.txt");
  const Sound back = ReadWav(ReadFileBytes(dir + "/b.WAV"));
  EXPECT_EQ(back.rate, 16000);
  // AmplitudeAt averages over the whole file, including the silence that fills the last record.
  // With 19 records for 18.7 of tone, back lasts about 0.305 s, so about 0.49 is expected instead
  // of 0.5.
  EXPECT_NEAR(test::AmplitudeAt(back.samples, 500, 16000), 0.5 * 0.3 / back.Seconds(), 0.05);

  // --to overrides the extension.
  ASSERT_EQ(Run(P("a.wav") + " " + P("c.bin") + " --to DTS"), 0) << Read("err.txt");
  // The clip must match a.dts byte for byte: the choice of direction by option or by extension has
  // no effect on the encoding.
  EXPECT_EQ(ReadFileBytes(dir + "/c.bin"), clip);
}

TEST_F(VoiceTool, SoundTooLongIsCutWithAWarningOrRefusedWhenStrict) {
  WriteTone("long.wav", 1.5);
  ASSERT_EQ(Run(P("long.wav") + " " + P("long.dts")), 0) << Read("err.txt");
  EXPECT_EQ(std::filesystem::file_size(dir + "/long.dts"), MAX_BYTES);
  EXPECT_NE(Read("err.txt").find("1.50 s of sound is longer"), std::string::npos)
      << Read("err.txt");

  // The same input that passed with a warning now ends with 1, and no output file may appear.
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
  // Code 1 is for files that cannot be used, 2 for a wrong command line. The cases with code 2
  // name text.wav, whose content alone would give 1, so they also show that the command line is
  // judged first.
  const Case cases[] = {
      {P("text.wav") + " " + P("x.dts"), 1, "text.wav is not a WAV file"},
      {P("tiny.dts") + " " + P("x.wav"), 1, "shorter than one record"},
      {P("missing.wav") + " " + P("x.dts"), 1, "missing.wav does not exist"},
      {P("text.wav") + " " + P("x.mp3"), 2, "extension .dts or .wav"},
      // A wrong command line ends with 2 whatever CLI11 makes of it.
      {P("text.wav"), 2, "OUTPUT"},
      {P("text.wav") + " " + P("x.dts") + " --bogus", 2, "--bogus"},
      {P("text.wav") + " " + P("x.dts") + " --rate 5", 2, "--rate"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.code) << c.args;
    EXPECT_NE(Read("err.txt").find(c.message), std::string::npos) << Read("err.txt");
    EXPECT_FALSE(std::filesystem::exists(dir + "/x.dts"));
  }
}

TEST_F(VoiceTool, NeverWritesOverItsInput) {
  WriteTone("mine.wav", 0.2);
  const auto before = ReadFileBytes(dir + "/mine.wav");
  // Both links lead to the data of mine.wav under another name, so comparing path strings would
  // not reveal them. The symlink target is relative to the link's own folder.
  std::filesystem::create_hard_link(dir + "/mine.wav", dir + "/hard.wav");
  std::filesystem::create_symlink("mine.wav", dir + "/soft.dts");
  for (const std::string out : {"mine.wav", "hard.wav", "soft.dts", "MINE.WAV"}) {
    SCOPED_TRACE(out);
    EXPECT_EQ(Run(P("mine.wav") + " " + P(out)), 1);
    // A WAV file given for WAV output is otherwise refused as not being a clip, so the message
    // expected for mine.wav shows that the check for the same file comes earlier.
    EXPECT_NE(Read("err.txt").find(out == "MINE.WAV" ? "differs from the input file only in case"
                                                     : "is the input file itself"),
              std::string::npos)
        << Read("err.txt");
    EXPECT_EQ(ReadFileBytes(dir + "/mine.wav"), before);
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/MINE.WAV"));
}

TEST_F(VoiceTool, RefusesWhatIsNotAClipOrNotAFile) {
  WriteTone("a.wav", 0.2);
  std::filesystem::create_directories(dir + "/folder.dts");
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {P("a.wav") + " " + P("b.wav"), "a.wav is a WAV file, not a voice clip"},
      {P("a.wav") + " " + P("b.bin") + " --to wav", "a.wav is a WAV file, not a voice clip"},
      {P("folder.dts") + " " + P("b.wav"), "folder.dts is a folder, not a file"},
      {P("a.wav") + " " + P("folder.dts"), "folder.dts is a folder, not a file; it is not replaced"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run(c.args), 1);
    EXPECT_NE(Read("err.txt").find(c.message), std::string::npos) << Read("err.txt");
    EXPECT_FALSE(std::filesystem::exists(dir + "/b.wav"));
  }
}

TEST_F(VoiceTool, AFailedWriteLeavesTheOldOutputAsItWas) {
  WriteTone("a.wav", 0.5);
  std::ofstream(dir + "/a.dts") << "the good old clip";
  // A file size limit of one kilobyte makes the write fail as a full disk does.
  EXPECT_EQ(Run(P("a.wav") + " " + P("a.dts"), "ulimit -f 1"), 1);
  // This is the system's text for a write past the limit. The signal sent along with that error
  // ends a process by default, so the program must survive it to report anything.
  EXPECT_NE(Read("err.txt").find("a.dts cannot be written: File too large"), std::string::npos)
      << Read("err.txt");
  // The old text can only survive if the new clip is not written straight into a.dts. Half a
  // second makes about 32 records, or 4096 bytes, well past the limit.
  EXPECT_EQ(Read("a.dts"), "the good old clip");
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 4) << "a.wav, a.dts and the two outputs of the run; no temporary file";
}

// However long a WAV file's sound, only what a clip is made from is read: a second of tone
// followed by 3 GB of (sparse) data, or after a 2 GB chunk of something else, gives the clip of
// that second alone, under an address-space limit of 100 MB. A clip file far larger than any
// clip is refused.
TEST_F(VoiceTool, HugeInputsAreReadOnlyAsFarAsAClipNeeds) {
  const std::string limit = tool_test::kSanitized ? "" : "ulimit -v 100000";
  WriteTone("second.wav", 1.0);
  ASSERT_EQ(Run(P("second.wav") + " " + P("second.dts")), 0) << Read("err.txt");
  const std::vector<std::uint8_t> tone = ReadFileBytes(dir + "/second.wav");
  auto put32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
  };

  // The data chunk claims 3 GB, the file has them (its tail a hole).
  std::vector<std::uint8_t> long_data = tone;
  const std::uint64_t data_bytes = 3ull << 30;
  put32(long_data, 40, data_bytes);
  WriteFileBytes(dir + "/long.wav", long_data);
  std::filesystem::resize_file(dir + "/long.wav", 44 + data_bytes);

  // A 2 GB chunk between the format and the data.
  std::vector<std::uint8_t> after_junk(tone.begin(), tone.begin() + 36);
  const std::uint64_t junk_bytes = 2ull << 30;
  for (char c : std::string("junk")) after_junk.push_back(std::uint8_t(c));
  after_junk.resize(after_junk.size() + 4);
  put32(after_junk, 40, junk_bytes);
  WriteFileBytes(dir + "/junk.wav", after_junk);
  std::filesystem::resize_file(dir + "/junk.wav", after_junk.size() + junk_bytes);
  {
    std::ofstream out(dir + "/junk.wav", std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(tone.data() + 36), std::streamsize(tone.size() - 36));
  }

  // The length told is that of all the data (16-bit mono at 16 kHz), and only of the data.
  for (const auto& [name, length] : {std::pair{"long", "100663.30 s"}, {"junk", "1.00 s"}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Run(P(name + std::string(".wav")) + " " + P(name + std::string(".dts")), limit), 0)
        << Read("err.txt");
    EXPECT_EQ(ReadFileBytes(dir + "/" + name + ".dts"), ReadFileBytes(dir + "/second.dts"));
    EXPECT_NE(Read("err.txt").find(name + std::string(".wav: ") + length + " of sound is longer"),
              std::string::npos)
        << Read("err.txt");
  }

  { std::ofstream(dir + "/big.dts"); }
  std::filesystem::resize_file(dir + "/big.dts", 300u << 20);
  EXPECT_EQ(Run(P("big.dts") + " " + P("big-out.wav"), limit), 1);
  EXPECT_NE(Read("err.txt").find("big.dts has 314572800 bytes, more than a file of its kind"),
            std::string::npos)
      << Read("err.txt");
}

}  // namespace
}  // namespace milim::voice
