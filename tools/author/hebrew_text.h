// Letters and vowel points: code page 862 <-> Unicode, the mark codes of the exercise files, and
// the conversion of one pointed text of a source file into letters and mark codes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "diagnostics.h"

namespace milim::author {

// --- Unicode text -----------------------------------------------------------------------------

// Decodes UTF-8; nullopt at the first malformed sequence.
std::optional<std::u32string> DecodeUtf8(std::string_view s);
std::string EncodeUtf8(std::u32string_view s);

// A text as messages quote it: in double quotes, cut after 40 characters (points not counted)
// with "..." so that no message echoes a whole long line.
std::string QuotedText(std::u32string_view text);

// A Hebrew letter, final forms included.
constexpr bool IsUnicodeLetter(char32_t c) {
  return c >= 0x05D0 && c <= 0x05EA;
}

// A point on a letter (a vowel, dagesh, a dot, a cantillation mark): the block's marks but the
// maqaf.
constexpr bool IsUnicodePoint(char32_t c) {
  return c >= 0x0591 && c <= 0x05C7 && c != 0x05BE;
}

// --- Code page 862 ----------------------------------------------------------------------------

std::optional<unsigned char> ToCp862(char32_t cp);
char32_t FromCp862(unsigned char b);

constexpr bool IsHebrewLetter(unsigned char b) {
  return b >= 0x80 && b <= 0x9A;
}
constexpr unsigned char kCp862Vav = 0x85;

// --- Mark codes -------------------------------------------------------------------------------

enum class Vowel {
  kNone,
  kSheva,
  kHatafPatah,
  kHiriq,
  kTsere,
  kSegol,
  kPatah,
  kQamats,
  kQubuts,
  kHolam
};

// What one letter carries. A vav with a dagesh and no vowel is the shuruk.
struct Pointing {
  Vowel vowel = Vowel::kNone;
  bool dagesh = false;
  friend bool operator==(const Pointing&, const Pointing&) = default;
};

constexpr unsigned char kNoMark = ' ';

// The code for a letter's pointing: kNoMark for none, nullopt when no code carries it (qubuts
// without dagesh, a dagesh without a vowel on any letter but vav).
std::optional<unsigned char> MarkCode(Pointing p, bool on_vav);

// The pointing a code stands for; nullopt for a character that is not a code (no mark).
std::optional<Pointing> PointingOfCode(unsigned char code);

// --- Texts ------------------------------------------------------------------------------------

// A text in reading order: code page 862 characters, one mark code per character, and the
// full view's points code of each character (kinds/points_block.h: the dagesh wherever it
// stands, the shin and sin dots), or no points codes at all where they are not known.
struct LogicalText {
  std::string chars;
  std::string marks;
  std::string points = {};
  friend bool operator==(const LogicalText&, const LogicalText&) = default;
};

// Converts one text of a source file (UTF-8 with vowel points, reading order). Points that even
// the full view cannot draw are reported on `line`; meteg is dropped silently. A qubuts without
// dagesh takes the mark code of qubuts with dagesh, which the full view draws without it.
LogicalText EncodeSourceText(std::u32string_view text, int line, Diagnostics& diag);

// The source form of a text: Unicode letters with the points its mark codes stand for, and
// with its points codes (when it has them) the dagesh where they have one and the shin and sin
// dots. A code that stands on anything but a Hebrew letter is left out.
std::u32string DecodeToSource(const LogicalText& text);

}  // namespace milim::author
