// Parsing the command line: every option's good values land in their own field and nowhere
// else; every bad command line ends with one line on standard error and exit code 2.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/cli_support.h"

namespace milim::app {
namespace {

// Puts the program's name first, as main would receive it, and then takes pointers into the
// strings. The order matters: inserting after data() was taken could move the strings and leave
// argv dangling. The count passed leaves out the closing null pointer, so {"--voice"} gives argc 2
// and three entries in argv.
ParseResult Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "milim");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return ParseCommandLine(static_cast<int>(args.size()), argv.data());
}

// The label SCOPED_TRACE prints for a failing case: {"--sound", "fm"} becomes "--sound fm". An
// empty argument shows only as a trailing space, and an empty list as an empty label.
std::string Joined(const std::vector<std::string>& args) {
  std::string s;
  for (const auto& a : args) s += (s.empty() ? "" : " ") + a;
  return s;
}

// Forty Hebrew letters: 80 bytes of UTF-8, the longest name a pupil may have.
constexpr const char* FORTY_LETTERS =
    "אבגדהוזחטיכלמנסעפצקרשתאבגדהוזחטיכלמנסעפצ";

// Compares field by field with EXPECT, so one run reports every field that differs. A field added
// to Options needs a line here too, or an option that changes it by mistake goes unnoticed.
void ExpectSame(const Options& got, const Options& want) {
  EXPECT_EQ(got.data_dir, want.data_dir);
  EXPECT_EQ(got.seed, want.seed);
  EXPECT_EQ(got.shuffle, want.shuffle);
  EXPECT_EQ(got.high_contrast, want.high_contrast);
  EXPECT_EQ(got.full_points, want.full_points);
  EXPECT_EQ(got.headless, want.headless);
  EXPECT_EQ(got.script, want.script);
  EXPECT_EQ(got.record_audio, want.record_audio);
  EXPECT_EQ(got.sound, want.sound);
  EXPECT_EQ(got.voice, want.voice);
  EXPECT_EQ(got.classroom, want.classroom);
  EXPECT_EQ(got.fullscreen, want.fullscreen);
  EXPECT_EQ(got.scale, want.scale);
  EXPECT_EQ(got.integer_scaling, want.integer_scaling);
  EXPECT_EQ(got.volume, want.volume);
  EXPECT_EQ(got.pupil, want.pupil);
  EXPECT_EQ(got.results, want.results);
}

// Each case parses its arguments, applies its own change to a default Options and compares the
// whole, so a value landing in a second field fails as well. Both spellings, "--sound off" with a
// space and with "=", are covered.
TEST(ParseCommandLine, GoodValuesSetTheirOwnFieldOnly) {
  // --data-dir needs a directory that exists, since a missing one is refused among the bad command
  // lines below. The case's lambda holds tmp by reference, so tmp has to outlive the table.
  const auto tmp = std::filesystem::temp_directory_path();
  struct Case {
    std::vector<std::string> args;
    std::function<void(Options&)> expect;  // applied to the defaults
  };
  // Ranges are tried at both ends: volume 0 and 100, scale 1 and 10. Their neighbours -1, 101, 0
  // and 11 stand in the table of bad command lines. Naming a default outright, as
  // --contrast=normal does, must leave the options unchanged.
  const std::vector<Case> cases = {
      {{}, [](Options&) {}},
      {{"--sound", "fm"}, [](Options& o) { o.sound = SoundMode::kFm; }},
      {{"--sound", "speaker"}, [](Options& o) { o.sound = SoundMode::kSpeaker; }},
      {{"--sound=off"}, [](Options& o) { o.sound = SoundMode::kOff; }},
      {{"--voice"}, [](Options& o) { o.voice = true; }},
      {{"--classroom"}, [](Options& o) { o.classroom = true; }},
      {{"--volume", "0"}, [](Options& o) { o.volume = 0; }},
      {{"--volume", "100"}, [](Options& o) { o.volume = 100; }},
      {{"--volume", "37"}, [](Options& o) { o.volume = 37; }},
      {{"--fullscreen"}, [](Options& o) { o.fullscreen = true; }},
      {{"--scale", "1"}, [](Options& o) { o.scale = 1; }},
      {{"--scale", "10"}, [](Options& o) { o.scale = 10; }},
      {{"--integer-scaling"}, [](Options& o) { o.integer_scaling = true; }},
      {{"--seed", "-5"}, [](Options& o) { o.seed = -5; }},
      {{"--shuffle"}, [](Options& o) { o.shuffle = true; }},
      {{"--contrast", "high"}, [](Options& o) { o.high_contrast = true; }},
      {{"--contrast=normal"}, [](Options&) {}},
      {{"--points", "full"}, [](Options& o) { o.full_points = true; }},
      {{"--points=default"}, [](Options&) {}},
      {{"--data-dir", tmp.string()}, [&](Options& o) { o.data_dir = tmp; }},
      {{"--headless", "--script", "-"},
       [](Options& o) {
         // --headless and --script are accepted only together; each alone is a bad command line.
         o.headless = true;
         o.script = "-";
       }},
      {{"--headless", "--script", "run.txt", "--record-audio", "out.wav", "--volume", "50"},
       [](Options& o) {
         o.headless = true;
         o.script = "run.txt";
         o.record_audio = "out.wav";
         // Volume is allowed in a headless run, whereas --fullscreen, --scale and
         // --integer-scaling are refused there.
         o.volume = 50;
       }},
      // A pupil's name is any Unicode text up to 40 characters (not bytes).
      {{"--pupil", "דנה כהן"}, [](Options& o) { o.pupil = "דנה כהן"; }},
      {{"--pupil", FORTY_LETTERS, "--results", "class/results.jsonl"},
       [](Options& o) {
         // Forty letters of two bytes each, so a limit counted in bytes would wrongly refuse this
         // name. One letter more is refused below.
         o.pupil = FORTY_LETTERS;
         // --results is accepted only beside a pupil's name.
         o.results = "class/results.jsonl";
       }},
      {{"--fullscreen", "--scale", "4", "--integer-scaling", "--sound", "speaker", "--voice"},
       [](Options& o) {
         o.fullscreen = true;
         o.scale = 4;
         o.integer_scaling = true;
         o.sound = SoundMode::kSpeaker;
         o.voice = true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const ParseResult r = Parse(c.args);
    // Must be an ASSERT: the options are dereferenced below, which is undefined when there are
    // none. A failure here also skips the cases that follow.
    ASSERT_TRUE(r.options.has_value());
    // Made afresh for each case, so one case's change cannot leak into the next.
    Options want;
    c.expect(want);
    ExpectSame(*r.options, want);
  }
}

// No --scale leaves the window's size to the backend, which fits it to the screen.
TEST(ParseCommandLine, DefaultsAreFmSoundAWindowSizedToTheScreenAndFullVolume) {
  // The empty case in the table above compares with whatever defaults Options has, so it would
  // follow a changed default; here the values themselves are pinned. Scale 0 lies outside the 1 to
  // 10 that --scale accepts, so it can only mean that no scale was given.
  const ParseResult r = Parse({});
  ASSERT_TRUE(r.options.has_value());
  EXPECT_EQ(r.options->sound, SoundMode::kFm);
  EXPECT_FALSE(r.options->voice);
  EXPECT_EQ(r.options->scale, 0);
  EXPECT_FALSE(r.options->fullscreen);
  EXPECT_FALSE(r.options->integer_scaling);
  EXPECT_EQ(r.options->volume, 100);
}

TEST(ParseCommandLine, BadCommandLinesGiveOneLineAndExitCode2) {
  // Besides ranges and missing values, these cover a value in the wrong case (FM), a fraction
  // where a whole number is wanted, a name of 41 letters, blank names, a control character and
  // bytes that are not UTF-8.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"stray"},
      {"--sound", "loud"},
      {"--sound", "FM"},
      {"--sound"},
      {"--volume", "101"},
      {"--volume", "-1"},
      {"--volume", "half"},
      {"--scale", "0"},
      {"--scale", "11"},
      {"--scale", "2.5"},
      {"--seed", "x"},
      {"--contrast", "bright"},
      {"--contrast"},
      {"--points", "all"},
      {"--points"},
      {"--data-dir", "/nonexistent/milim/dir"},
      {"--headless"},
      {"--script", "run.txt"},
      {"--record-audio", "out.wav"},
      {"--headless", "--script", "run.txt", "--fullscreen"},
      {"--headless", "--script", "run.txt", "--scale", "2"},
      {"--headless", "--script", "run.txt", "--integer-scaling"},
      {"--pupil", std::string(FORTY_LETTERS) + "א"},
      {"--pupil", ""},
      {"--pupil", "   "},
      {"--pupil", "a\tb"},
      {"--pupil", "\xff\xfe"},
      {"--results", "results.jsonl"},
      {"--pupil", "Dana", "--results", ""},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(Joined(args));
    ::testing::internal::CaptureStderr();
    const ParseResult r = Parse(args);
    // Ends the capture before the checks, in every round, because googletest allows only one
    // capture of a stream at a time.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(r.options.has_value());
    EXPECT_EQ(r.exit_code, EXIT_BAD_USAGE);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // rfind with position 0 looks at the very start only, so this means "begins with". With the
    // newline count of one, it holds the message to a single, finished line.
    EXPECT_EQ(err.rfind("milim: ", 0), 0u) << err;
  }
}

TEST(ParseCommandLine, HelpListsEveryOptionTheWindowKeysAndTheExitCodes) {
  ::testing::internal::CaptureStdout();
  const ParseResult r = Parse({"--help"});
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(r.options.has_value());
  // Help also returns no options, so a caller has to read exit_code to tell it from a bad command
  // line.
  EXPECT_EQ(r.exit_code, EXIT_ENDED);
  for (const char* text :
       {"--help", "--version", "--data-dir", "--seed", "--sound", "fm|speaker|off", "--voice",
        "prize tones", "--volume", "--fullscreen", "--scale", "--integer-scaling", "--headless",
        "--script", "--record-audio", "--pupil", "--results", "Alt+Enter", "F11", MUTE_KEY_NAME,
        "Exit codes:"})
    EXPECT_NE(out.find(text), std::string::npos) << text << " missing from:\n" << out;
  for (const char* text : {"--shuffle", "--contrast", "normal|high", CONTRAST_KEY_NAME, "--points",
                           "default|full", POINTS_KEY_NAME})
    EXPECT_NE(out.find(text), std::string::npos) << text << " missing from:\n" << out;
  // The classroom mode's part names each of its changes.
  for (const char* text : {"--classroom", "(--classroom) changes", "  Taps ", "  Hearing ",
                           "  Staying in ", "  Pace ", "  Where am I ", "  The bank "})
    EXPECT_NE(out.find(text), std::string::npos) << text << " missing from:\n" << out;
  // The newline, indent and trailing space tie the match to the code's own row in the list, so the
  // same digit elsewhere in the help does not count.
  EXPECT_NE(out.find("\n  " + std::to_string(EXIT_NO_DATA) + " "), std::string::npos) << out;
  // One blank line between the parts, none doubled, none at the end.
  EXPECT_EQ(out.find("\n\n\n"), std::string::npos) << out;
  // Stops here on shorter output, where size() - 2 would wrap round and substr would throw.
  ASSERT_GE(out.size(), 2u);
  EXPECT_NE(out.substr(out.size() - 2), "\n\n") << out;
  // The help fits a terminal of 100 columns; the options' column holds each option with at
  // most its value (nothing of the library's own, such as what an option needs), and the
  // descriptions stand in one column.
  std::istringstream lines(out);
  std::set<std::size_t> columns;
  for (std::string line; std::getline(lines, line);) {
    // size() counts bytes, which equals columns only while the help is plain ASCII.
    EXPECT_LE(line.size(), 100u) << line;
    if (line.rfind("  --", 0) != 0) continue;
    // The search starts after the indent, and the first double space ends the option's column. In
    // "  --volume N  Text" the single space at 10 is passed over and the gap is 12, leaving the
    // two words "--volume" and "N".
    const std::size_t gap = line.find("  ", 2);
    ASSERT_NE(gap, std::string::npos) << line;
    std::istringstream option(line.substr(0, gap));
    std::vector<std::string> words{std::istream_iterator<std::string>(option), {}};
    EXPECT_LE(words.size(), 2u) << line;
    columns.insert(line.find_first_not_of(' ', gap));
  }
  // Exactly one also fails when no option row was found at all, which would leave the set empty.
  EXPECT_EQ(columns.size(), 1u) << out;
}

TEST(ParseCommandLine, VersionIsOneLineOnStandardOutput) {
  ::testing::internal::CaptureStdout();
  const ParseResult r = Parse({"--version"});
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(r.options.has_value());
  EXPECT_EQ(r.exit_code, EXIT_ENDED);
  // Compares the whole output, so any extra line or missing newline fails.
  EXPECT_EQ(out, std::string("milim ") + MILIM_VERSION + "\n");
}

// The program itself passes the parser's verdict on as its exit code, before opening anything.
TEST(ProgramCommandLine, UnknownOptionAndOutOfRangeValueEndTheProgramWithCode2) {
  const auto dir = testing::FreshDir(false);
  for (const char* args : {"--no-such-option", "--scale 11", "--volume 200"}) {
    SCOPED_TRACE(args);
    const testing::RunResult r = testing::RunMilim(dir, args);
    EXPECT_EQ(r.exit_code, EXIT_BAD_USAGE);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  std::filesystem::remove_all(dir);
}

// A run whose shot or recording cannot be written does not end as a success.
TEST(ProgramCommandLine, AShotOrRecordingThatCannotBeWrittenEndsWithCode4) {
  const auto dir = testing::FreshDir(true);
  // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
  // file before the program reads it.
  std::ofstream(dir / "shot.script") << "shot no-such-folder/title.png\n";
  std::ofstream(dir / "plain.script") << "shot title.png\n";
  struct Case {
    const char* args;
    int code;
  };
  // The last two cases share a script and differ only in the recording's path, so the failure can
  // be laid to the missing folder.
  for (const Case& c : {
           Case{"--headless --script shot.script --data-dir .", EXIT_WRITE_FAILED},
           Case{"--headless --script plain.script --data-dir . --record-audio no-such-folder/a.wav",
                EXIT_WRITE_FAILED},
           Case{"--headless --script plain.script --data-dir . --record-audio a.wav",
                EXIT_SCRIPT_DONE},
       }) {
    SCOPED_TRACE(c.args);
    const testing::RunResult r = testing::RunMilim(dir, c.args);
    EXPECT_EQ(r.exit_code, c.code) << r.err;
  }
  // Success must also leave the files behind, in the run's own directory, although the script and
  // options give relative names.
  EXPECT_TRUE(std::filesystem::exists(dir / "title.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "a.wav"));
  std::filesystem::remove_all(dir);
}

// A script that is not a readable file, or larger than any run needs (an endless device, or
// standard input fed from one), is refused at once in one line with code 2; a wrong line is
// told with its word escaped.
TEST(ProgramCommandLine, AScriptThatCannotBeReadOrIsTooLargeEndsWithCode2) {
  const auto dir = testing::FreshDir(false);
  std::filesystem::create_directories(dir / "folder.script");
  // The bad word is on the second line, hence "bad.script:2:" in the expected message. The raw
  // escape byte, which could clear a terminal, must come out as the four visible characters \x1B.
  std::ofstream(dir / "bad.script") << "key Space\njump\x1B[2J\n";
  struct Case {
    std::string args, stdin_text, said;
  };
  // 4,194,305 bytes, one more than 4 MiB. Being all spaces, it holds no wrong command that could
  // be the reason for the refusal.
  const std::string huge((4u << 20) + 1, ' ');
  // /dev/zero never ends, so the refusal has to come while reading; a reader that waited for the
  // end of the input would hang here.
  for (const Case& c : {
           Case{"--script folder.script", "", "cannot read the script folder.script"},
           Case{"--script missing.script", "", "cannot read the script missing.script"},
           Case{"--script /dev/zero", "", "the script /dev/zero is larger than 4 MiB"},
           Case{"--script -", huge, "the script on standard input is larger than 4 MiB"},
           Case{"--script bad.script", "", "bad.script:2: unknown command 'jump\\x1B[2J'"},
       }) {
    SCOPED_TRACE(c.args);
    const testing::RunResult r =
        testing::RunMilim(dir, "--headless --data-dir . " + c.args, c.stdin_text);
    EXPECT_EQ(r.exit_code, EXIT_BAD_USAGE) << r.err;
    // Checks only how the message begins, so a reason may follow on the same line.
    EXPECT_EQ(r.err.rfind("milim: " + c.said, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace milim::app
