/*
 * Guesses the encoding of a line that failed as UTF-8 by counting which byte ranges it uses, and
 * words the advice for saving the file again. GuessEncoding runs FitOf once for the Windows-1255
 * ranges and once for code page 862; NotUtf8Message turns the result into a message with a ready
 * iconv command. Neither keeps any state.
 */
#include "foreign_encoding.h"

#include <filesystem>

namespace milim::author {

namespace {

struct ByteRange {
  unsigned char first, last;
  bool Holds(unsigned char c) const { return c >= first && c <= last; }
};

constexpr ByteRange kLetters1255{0xE0, 0xFA};  // alef to tav, also in ISO-8859-8
constexpr ByteRange kPoints1255{0xC0, 0xD2};   // sheva to the dots, Windows-1255 only
constexpr ByteRange kLetters862{0x80, 0x9A};

// Whether the line's bytes beyond ASCII are mostly of `word` (or `also`), with at least one run
// of two `word` bytes in a row (a Hebrew word), and whether any is of `also`.
struct Fit {
  bool words = false;
  bool also = false;
};
Fit FitOf(std::string_view line, ByteRange word, ByteRange also) {
  std::size_t high = 0, inside = 0, run = 0;
  Fit fit;
  for (const char ch : line) {
    // Plain char may be signed, and then bytes from 0x80 up would compare as negative.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      run = 0;
      continue;
    }
    ++high;
    if (word.Holds(c)) {
      ++inside;
      fit.words = fit.words || ++run >= 2;
    } else if (also.Holds(c)) {
      ++inside;
      fit.also = true;  // a point belongs to the letter before it: the run goes on
    } else {
      run = 0;
    }
  }
  // At least three quarters of the high bytes must fit: 3 of 4 pass (12 >= 12), 2 of 3 do not (8
  // >= 9 fails).
  fit.words = fit.words && inside * 4 >= high * 3;
  return fit;
}

}  // namespace

LikelyEncoding GuessEncoding(std::string_view line, bool first_line) {
  // A byte-order mark counts only at the start of a file, so later lines skip this test.
  if (first_line && (line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF")))
    return LikelyEncoding::kUtf16;
  if (const Fit fit = FitOf(line, kLetters1255, kPoints1255); fit.words)
    return fit.also ? LikelyEncoding::kWindows1255 : LikelyEncoding::kHebrewLetters;
  // The ranges of the two code pages do not overlap, so a line cannot reach three quarters in
  // both. There is no second range here, so the same one is passed twice.
  if (FitOf(line, kLetters862, kLetters862).words) return LikelyEncoding::kCodePage862;
  return LikelyEncoding::kUnknown;
}

std::string NotUtf8Message(LikelyEncoding likely, std::string_view file) {
  const std::string name =
      file.empty() ? std::string("FILE") : std::filesystem::path(file).filename().string();
  // The command writes to a second file, "lesson.txt" to "lesson-utf8.txt", because a shell
  // empties the target of ">" before iconv could read it.
  const std::string utf8_name = std::filesystem::path(name).stem().string() + "-utf8" +
                                std::filesystem::path(name).extension().string();
  auto iconv = [&](const char* from) {
    return std::string("iconv -f ") + from + " -t utf-8 " + name + " > " + utf8_name;
  };
  const std::string editor = "\"Save as\" with the encoding UTF-8 in an editor";
  switch (likely) {
    case LikelyEncoding::kWindows1255:
      return "the file is not in UTF-8: its bytes look like Hebrew in Windows-1255; save it as "
             "UTF-8 "
             "(" +
             iconv("windows-1255") + ", or " + editor + ")";
    case LikelyEncoding::kHebrewLetters:
      // The letters have the same bytes in both encodings, so the windows-1255 command serves
      // either.
      return "the file is not in UTF-8: its bytes look like Hebrew in Windows-1255 or ISO-8859-8; "
             "save it as UTF-8 (" +
             iconv("windows-1255") + ", or " + editor + ")";
    case LikelyEncoding::kCodePage862:
      return "the file is not in UTF-8: its bytes look like Hebrew in code page 862, the game's "
             "own; "
             "if it is a game file, milim-author extract turns it into a source, else save it as "
             "UTF-8 (" +
             iconv("cp862") + ")";
    case LikelyEncoding::kUtf16:
      return "the file is in UTF-16, not UTF-8; save it as UTF-8 (" + iconv("utf-16") + ", or " +
             editor + ")";
    case LikelyEncoding::kUnknown:
      break;
  }
  // With no guess, the reader has to put the encoding's name in place of ITS-ENCODING.
  return "the file is not in UTF-8 from this line on; save it as UTF-8 (" + editor + ", or " +
         iconv("ITS-ENCODING") + ")";
}

}  // namespace milim::author
