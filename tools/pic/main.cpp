// milim-pic: turns a PNG into one of the game's picture files (.scr, .vie, .pic) and a game
// picture back into an RGBA PNG.
#include <CLI/CLI.hpp>
#include <iostream>

#include "picture_codec.h"
#include "png_io.h"
#include "tool_cli.h"
#include "tool_files.h"

namespace {

using namespace milim::pic;

// The text after the last dot, provided that dot is in the file name: "out/a.SCR" gives "SCR",
// while "v1.2/a" gives "" because its dot belongs to a folder.
std::string Extension(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot + 1);
}

const char* Name(Format format) {
  switch (format) {
    case Format::Screen:
      return "full-screen picture";
    case Format::View:
      return "view";
    case Format::Runs:
      return "run-coded picture";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

// A problem of the output file, told with its name.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// FileError does not say which file it is about. Rethrowing it as OutputError lets main put the
// output's name before the reason instead of the input's.
void Write(const std::string& output, std::span<const std::uint8_t> bytes) {
  try {
    WriteFileBytes(output, bytes);
  } catch (const milim::tools::FileError& e) {
    throw OutputError(e.what());
  }
}

int Run(const std::string& input, const std::string& output, std::string to, int scale) {
  // An explicit --to wins over the extension. Lowering the case afterwards lets "A.PNG" match
  // "png" below.
  if (to.empty()) to = Extension(output);
  for (char& c : to) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Must come before any writing, since the output would otherwise replace the picture being
  // converted.
  try {
    milim::tools::RefuseSameFile(input, output);
  } catch (const milim::tools::FileError& e) {
    throw OutputError(e.what());
  }
  const std::vector<std::uint8_t> bytes = ReadFileBytes(input);

  if (to == "png") {
    // The input's kind comes from its contents and name; `to` only says that a PNG is wanted.
    const Format from = DetectFormat(bytes, input);
    std::vector<std::string> notes;
    const RgbaImage image = Decode(bytes, from, &notes);
    for (const auto& note : notes) std::cerr << "milim-pic: " << input << ": " << note << "\n";
    Write(output, WritePng(Enlarge(image, scale)));
    // The size printed is that of the picture itself, before --scale enlarges it.
    std::cout << output << ": " << image.width << "x" << image.height << " from a " << Name(from)
              << "\n";
    return 0;
  }

  const Format format = ParseFormat(to);
  // A game picture cannot be turned directly into another game format; it has to become a PNG
  // first.
  if (!IsPng(bytes)) throw PictureError(input + " is not a PNG file");
  const RgbaImage image = ReadPng(bytes);
  // The whole file is built in memory first, so a picture that does not fit the format fails
  // before the output is touched.
  const std::vector<std::uint8_t> file = Encode(image, format);
  Write(output, file);
  std::cout << output << ": " << image.width << "x" << image.height << " " << Name(format);
  // Encode returns only the padded file, so the picture is quantised again to count the codes
  // before padding: 130 needed bytes are shown as 130, although the file has 256.
  if (format == Format::Runs)
    std::cout << ", " << RunBytesNeeded(Quantise(image, format)) << " of " << RUN_MAX_BYTES
              << " bytes of run codes";
  std::cout << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Converts a PNG into one of the game's picture files, or a game picture back into an RGBA "
      "PNG.\n"
      "  scr  full-screen picture, exactly 320x200, any of the 256 palette colours\n"
      "  vie  view (sprite), up to 320x200; transparent pixels become colour 0, the transparent\n"
      "       colour, and no opaque pixel does (opaque black takes the nearest other colour)\n"
      "  pic  run-coded drawing, 198 pixels wide and up to 199 rows, colours 0..3 (0 is the\n"
      "       black background), at most 1920 bytes of run codes\n"
      "Each pixel takes the nearest palette colour; pixels with alpha below 128 count as\n"
      "transparent. A game picture's kind is read from its type word (.pic from its name).",
      "milim-pic"};
  std::string input, output, to;
  int scale = 1;
  app.add_option("INPUT", input, "PNG, or .scr/.vie/.pic file to turn into a PNG")->required();
  app.add_option("OUTPUT", output, "file to write; its extension picks the format")->required();
  app.add_option("--to", to, "output format, instead of OUTPUT's extension")
      ->check(CLI::IsMember({"scr", "vie", "pic", "png"}, CLI::ignore_case));
  app.add_option("--scale", scale, "when writing a PNG, enlarge each pixel N times (to look at)")
      ->check(CLI::Range(1, 16));
  // Ends with 0 on success or help, 2 on a wrong command line and 1 on other failures. Exceptions
  // not caught here reach RunGuarded, which prints them without a file name.
  return milim::tools::RunGuarded("milim-pic", 1, [&] {
    if (const auto code = milim::tools::ParseCommandLine(app, std::cout, std::cerr, argc, argv)) return *code;
    try {
      // `input` and `output` are filled only by the parse above, so nothing may use them earlier.
      return Run(input, output, to, scale);
    } catch (const PictureError& e) {
      std::cerr << "milim-pic: " << input << ": " << e.what() << "\n";
    } catch (const OutputError& e) {
      std::cerr << "milim-pic: " << output << ": " << e.what() << "\n";
    }
    return 1;
  });
}
