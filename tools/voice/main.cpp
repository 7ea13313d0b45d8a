// milim-voice: turns a WAV file into one of the game's one-bit voice clips (.dts), and a clip
// back into a WAV file to listen to.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "tool_cli.h"
#include "tool_files.h"
#include "voice_codec.h"
#include "wav_io.h"

namespace {

using namespace milim::voice;

constexpr double DEFAULT_LISTEN_CUTOFF = 5000;  // Hz, about what a small speaker gives back
// A clip file is read whole only up to this size: the game plays at most 6912 bytes of one.
constexpr std::size_t MAX_CLIP_FILE = 1 << 20;

// The text after the last dot, in lower case: "out/Clip.WAV" gives "wav". A dot before the last
// slash belongs to a folder, so "a.b/clip" gives "".
std::string Extension(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  // tolower is not defined for negative values, which a plain char above 127 can have; hence the
  // cast to unsigned char.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", s);
  return text;
}

// CLI11 writes into these fields, so their initial values are the defaults. A cutoff of 0 means
// that none was given, as the option accepts nothing below 100; an empty `to` leaves the choice to
// the output's extension.
struct Settings {
  std::string input, output, to;
  int rate = 22050;
  double cutoff = 0;
  bool strict = false;
};

// Does one conversion and returns the exit code: 0 when the output is written, 1 when --strict
// refuses a sound that is too long. Other failures leave as exceptions. main has already made sure
// that the format is "wav" or "dts", so whatever is not "wav" here makes a clip.
int Run(const Settings& s) {
  const std::string to = s.to.empty() ? Extension(s.output) : s.to;
  try {
    // Comes before the input is read, since the output would otherwise replace it.
    milim::tools::RefuseSameFile(s.input, s.output);
  } catch (const milim::tools::FileError& e) {
    // Thrown again with the output's name in front, by which main sees that the message needs no
    // other name.
    throw VoiceError(s.output + " " + e.what());
  }
  if (to == "wav") {
    const std::vector<std::uint8_t> bytes = ReadFileBytes(s.input, MAX_CLIP_FILE);
    // A sound file given where a clip belongs would be read as one-bit samples: noise.
    if (bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF"))
      throw VoiceError(s.input +
                       " is a WAV file, not a voice clip; to make a clip of it, give the output "
                       "the extension .dts");
    std::vector<std::string> notes;
    // Without --cutoff this direction takes 5000 Hz, while making a clip passes the 0 on to the
    // codec.
    const Sound sound =
        DecodeClip(bytes, s.rate, s.cutoff > 0 ? s.cutoff : DEFAULT_LISTEN_CUTOFF, &notes);
    // The notes do not stop the work: the WAV file is written all the same.
    for (const auto& note : notes) std::cerr << "milim-voice: " << s.input << ": " << note << "\n";
    WriteFileBytes(s.output, WriteWav(sound));
    std::cout << s.output << ": " << Seconds(sound.Seconds()) << " at " << sound.rate << " Hz from "
              << PlayedBytes(bytes.size()) / RECORD_BYTES << " records\n";
    return 0;
  }

  double seconds = 0;
  // The messages below give `seconds` as the length of the input, not the length of the Sound
  // returned.
  const Sound sound = ReadWavForClip(s.input, s.cutoff, &seconds);
  const EncodeResult result = EncodeClip(sound, s.cutoff);
  // Each byte holds eight samples: a full clip of 6912 bytes has 55296, which at 63800 a second
  // last about 0.87 s.
  const double clip_seconds = double(result.clip.size() * 8) / CLIP_RATE;
  if (result.cut) {
    const std::string what = Seconds(seconds) + " of sound is longer than a clip holds (" +
                             Seconds(double(MAX_SAMPLES) / CLIP_RATE) + ")";
    // Decided before the write, so with --strict an earlier output file stays as it was; without
    // it the cut is a warning and the clip is still written.
    if (s.strict) {
      std::cerr << "milim-voice: " << s.input << ": " << what << "; nothing written\n";
      return 1;
    }
    std::cerr << "milim-voice: " << s.input << ": " << what << ": cut to " << MAX_RECORDS
              << " records\n";
  }
  WriteFileBytes(s.output, result.clip);
  std::cout << s.output << ": " << result.clip.size() / RECORD_BYTES << " of " << MAX_RECORDS
            << " records, " << Seconds(clip_seconds) << " from " << Seconds(seconds)
            << " of sound\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Turns a WAV file into a one-bit voice clip of the game (.dts), or a clip back into a WAV "
      "file.\n"
      "  dts  one-bit samples at 63 800 a second, eight a byte from bit 0, in whole 128-byte\n"
      "       records, at most 54 (6912 bytes, about 0.87 s); longer sound is cut (or refused\n"
      "       with --strict). Reads PCM or float WAV up to 768 kHz and 1024 bytes a frame\n"
      "       (all channels), and of a longer sound only what a clip holds.\n"
      "  wav  16-bit mono PCM of the part of the clip the game plays, low-passed as a speaker\n"
      "       would smooth it.",
      "milim-voice"};
  Settings s;
  app.add_option("INPUT", s.input, "WAV file, or .dts clip to turn into a WAV file")->required();
  app.add_option("OUTPUT", s.output, "file to write; its extension picks the format")->required();
  app.add_option("--to", s.to, "output format, instead of OUTPUT's extension")
      ->check(CLI::IsMember({"dts", "wav"}, CLI::ignore_case));
  app.add_option("--rate", s.rate, "sample rate of a WAV file written (default 22050)")
      ->check(CLI::Range(8000, 192000));
  app.add_option("--cutoff", s.cutoff,
                 "low-pass frequency in Hz (default: just below half the lower rate when making "
                 "a clip, 5000 when making a WAV file)")
      ->check(CLI::Range(100.0, 96000.0));
  app.add_flag("--strict", s.strict, "fail, writing nothing, when the sound is too long");
  // Parsing runs inside the guard as well, so that an exception other than CLI11's own parse
  // errors also ends in one line and code 1.
  return milim::tools::RunGuarded("milim-voice", 1, [&] {
    // A value means that the tool ends here: 0 after the help, 2 after a wrong command line. The
    // settings are not used before this point.
    if (const auto code = milim::tools::ParseCommandLine(app, std::cout, std::cerr, argc, argv)) return *code;
    // --to is accepted in any case, while the comparisons here and in Run are with lower-case
    // names.
    for (char& c : s.to) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string to = s.to.empty() ? Extension(s.output) : s.to;
    // An output name without a usable extension counts as a wrong command line, and is refused
    // before Run touches a file.
    if (to != "dts" && to != "wav") {
      std::cerr << "milim-voice: " << s.output
                << ": give the output the extension .dts or .wav, or use --to\n";
      return milim::tools::EXIT_WRONG_COMMAND_LINE;
    }
    try {
      return Run(s);
    } catch (const VoiceError& e) {
      // rfind from position 0 can match just at the start, so it asks whether the message begins
      // with the path. For the input "a.wav", a message "a.wav is empty" is printed as it is,
      // while "is empty" gets "a.wav " in front.
      const std::string what = e.what();
      // Errors about the input name it; those of the output file name themselves.
      if (what.rfind(s.input, 0) == 0 || what.rfind(s.output, 0) == 0)
        std::cerr << "milim-voice: " << what << "\n";
      else
        std::cerr << "milim-voice: " << s.input << " " << what << "\n";
      return 1;
    }
  });
}
