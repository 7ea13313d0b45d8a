// Every command of every tool that fails leaves the file it would have written as it was, and
// no temporary file beside it (nor in TMPDIR, which hspell's word list goes to).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "author/tool_run.h"
#include "support/files.h"
#include "voice/sound_helpers.h"
#include "wav_io.h"

namespace milim {
namespace {

namespace fs = std::filesystem;
using tool_test::RunTool;

const std::string kAuthor = MILIM_AUTHOR_TOOL;
const std::string kPic = MILIM_PIC_TOOL;
const std::string kVoice = MILIM_VOICE_TOOL;

TEST(FailingRuns, LeaveTheOutputAsItWasAndNoTemporaryFile) {
  testing::ScratchDir scratch;
  const fs::path dir = scratch.path();
  const fs::path data = fs::path(MILIM_SOURCE_DIR) / "data";
  // The inputs: a good source and its game file, the same source spoilt, a source of a content
  // rule's breach, a game file with a short mark line, bytes that are no text, the game's
  // pictures and clips, a sound too long for a clip.
  const std::string source =
      testing::ReadAll(fs::path(MILIM_SOURCE_DIR) / "tests/author/fixtures/TowW3.txt");
  scratch.Write("TowW3.txt", source);
  fs::copy_file(data / "TowW3.Txt", dir / "TowW3.Txt");
  scratch.Write("short.txt", source.substr(0, source.find("נַעַל")));
  std::string rule = source;
  rule.replace(rule.find("עֶצֶם"), std::string("עֶצֶם").size(), "עֶצֶמ");  // not the final form
  scratch.Write("rule.txt", rule);
  std::string spoilt = testing::ReadAll(data / "TowW3.Txt");
  spoilt.erase(spoilt.find("\r\n") + 2, 1);  // the first mark line loses a code
  scratch.Write("spoilt.Txt", spoilt);
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
  scratch.Write("binary.Txt", binary);
  fs::copy_file(data / "Tavit.scr", dir / "Tavit.scr");
  fs::copy_file(data / "bird.vie", dir / "bird.vie");
  fs::copy_file(data / "vt2.dts", dir / "vt2.dts");
  scratch.Write("cut.scr", testing::ReadAll(data / "Tavit.scr").substr(0, 1000));
  scratch.Write("tiny.dts", "short");
  voice::WriteFileBytes((dir / "long.wav").string(),
                        voice::WriteWav(voice::test::Tone(500, 0.5, 1.5, 16000)));
  ASSERT_EQ(RunTool(dir, kPic + " bird.vie bird.png").code, 0);
  ASSERT_EQ(RunTool(dir, kVoice + " vt2.dts vt2.wav").code, 0);

  struct Case {
    std::string command;  // writes to out/NAME, which holds `before` (the good source when empty)
    std::string name;
    int code;
    std::string before = {};
  };
  const std::vector<Case> cases = {
      {kAuthor + " build short.txt out/TowW3.Txt", "TowW3.Txt", 1},
      {kAuthor + " build --strict rule.txt out/TowW3.Txt", "TowW3.Txt", 1},
      {kAuthor + " build TowW3.Txt out/TowW3.txt", "TowW3.txt", 1},    // names swapped
      {kAuthor + " extract TowW3.txt out/TowW3.Txt", "TowW3.Txt", 2},  // names swapped
      {kAuthor + " extract binary.Txt out/TowW3.txt --kind pairs", "TowW3.txt", 1},
      {kAuthor + " extract spoilt.Txt out/TowW3.txt --kind pairs", "TowW3.txt", 1},
      {kAuthor + " extract TowW3.Txt out/TowW3.txt --kind games", "TowW3.txt", 2},
      {kAuthor + " check --strict out/TowW3.txt", "TowW3.txt", 1, rule},  // checks its file
      {kPic + " bird.png out/Tavit.scr", "Tavit.scr", 1},                 // not 320x200
      {kPic + " Tavit.scr out/Tavit.vie", "Tavit.vie", 1},                // not a PNG
      {kPic + " cut.scr out/cut.png", "cut.png", 1},
      {kPic + " bird.vie out/bird.png --scale 99", "bird.png", 2},
      {kVoice + " --strict long.wav out/long.dts", "long.dts", 1},
      {kVoice + " TowW3.txt out/vt2.dts", "vt2.dts", 1},
      {kVoice + " tiny.dts out/vt2.wav", "vt2.wav", 1},
      {kVoice + " vt2.wav out/vt2.wav", "vt2.wav", 1},  // a WAV where a clip goes
      {kVoice + " vt2.dts out/vt2.mp3", "vt2.mp3", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    const std::string before = c.before.empty() ? source : c.before;
    scratch.Write("out/" + c.name, before);
    const auto run = RunTool(dir, "TMPDIR='" + (dir / "out").string() + "' " + c.command);
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_EQ(testing::ReadAll(dir / "out" / c.name), before);
    EXPECT_EQ(testing::FileNamesIn(dir / "out"), std::vector<std::string>{c.name});
  }
}

}  // namespace
}  // namespace milim
