/*
 * Converts Hebrew between Unicode and the game's storage, where a text is a string of code page
 * 862 characters with a parallel string of mark codes and another of points codes.
 * EncodeSourceText gathers the points that follow each character, checks them and adds to all
 * three strings together; DecodeToSource walks the strings by index and puts the points back. Both
 * rely on one table of mark codes, through MarkCode and PointingOfCode. The points codes carry
 * what the marks cannot tell, such as the shin and sin dots or a dagesh without a vowel. Faults in
 * a text go to the Diagnostics and encoding carries on, so one pass reports them all.
 */
#include "hebrew_text.h"

#include <array>
#include <cstdio>
#include <vector>

#include "kinds/points_block.h"
#include "platform/cp862.h"
#include "platform/utf8.h"

namespace milim::author {

// --- UTF-8 --------------------------------------------------------------------------------------

std::optional<std::u32string> DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const Utf8Step step = NextUtf8(s, i);
    // A length of 0 means the bytes are not valid UTF-8. The whole text is refused, and the loop
    // could not move forward from here anyway.
    if (step.length == 0) return std::nullopt;
    out.push_back(step.cp);
    i += step.length;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view s) {
  std::string out;
  for (char32_t cp : s) AppendUtf8(out, cp);
  return out;
}

std::string QuotedText(std::u32string_view text) {
  constexpr int kMaxShown = 40;
  int shown = 0;
  std::size_t end = 0;
  for (; end < text.size(); ++end) {
    // Points are not counted, so the cut falls before the 41st character that is not a point, and
    // the 40th keeps its own points.
    if (!IsUnicodePoint(text[end]) && shown++ == kMaxShown) break;
  }
  return "\"" + EncodeUtf8(text.substr(0, end)) + (end < text.size() ? "...\"" : "\"");
}

// --- Code page 862 ------------------------------------------------------------------------------

std::optional<unsigned char> ToCp862(char32_t cp) {
  return Cp862FromCodePoint(cp);
}

char32_t FromCp862(unsigned char b) {
  return CodePointFromCp862(b);
}

// --- Mark codes
// -----------------------------------------------------------------------------------

namespace {

struct CodePair {
  Vowel vowel;
  unsigned char plain;        // 0: no code without dagesh
  unsigned char with_dagesh;  // the code that adds the dagesh dot
};

// Each vowel has one row, and MarkCode and PointingOfCode both search it, so a code changed here
// changes in both directions. No code may appear twice, or decoding would take the first row that
// holds it.
constexpr CodePair kCodes[] = {
    {Vowel::kHiriq, 0x87, 0x8B},       // ח, כ
    {Vowel::kTsere, 0x96, 0x98},       // צ, ר
    {Vowel::kSegol, 0x91, 0x82},       // ס, ג
    {Vowel::kSheva, 0x80, 0x8C},       // א, ל
    {Vowel::kPatah, 0x94, 0x9A},       // פ, ת
    {Vowel::kQamats, 0x97, 0x8E},      // ק, מ
    {Vowel::kHatafPatah, 0x90, 0x92},  // נ, ע
    {Vowel::kQubuts, 0, 0x81},         // ב (ד draws the same)
    {Vowel::kHolam, 0x85, 0x84},       // ו, ה
};
constexpr unsigned char kShurukCode = 0x99;     // ש
constexpr unsigned char kQubutsAltCode = 0x83;  // ד

}  // namespace

// Gives the one byte that draws a vowel and dagesh together: patah is 0x94, patah with dagesh
// 0x9A. Nullopt means that no code draws exactly this pointing, as for qubuts without dagesh or a
// lone dagesh on a letter other than vav. No pointing at all is not a failure and gives kNoMark.
std::optional<unsigned char> MarkCode(Pointing p, bool on_vav) {
  if (p.vowel == Vowel::kNone) {
    if (!p.dagesh) return kNoMark;
    if (on_vav) return kShurukCode;
    return std::nullopt;
  }
  for (const CodePair& c : kCodes) {
    if (c.vowel != p.vowel) continue;
    const unsigned char code = p.dagesh ? c.with_dagesh : c.plain;
    if (code == 0) return std::nullopt;
    return code;
  }
  return std::nullopt;
}

std::optional<Pointing> PointingOfCode(unsigned char code) {
  if (code == kShurukCode) return Pointing{Vowel::kNone, true};
  // This code is read but not written: MarkCode gives 0x81 for the same pointing, so a text
  // decoded and encoded again changes 0x83 to 0x81.
  if (code == kQubutsAltCode) return Pointing{Vowel::kQubuts, true};
  for (const CodePair& c : kCodes) {
    // The test for 0 keeps a zero byte from matching the empty place in the qubuts row.
    if (c.plain != 0 && code == c.plain) return Pointing{c.vowel, false};
    if (code == c.with_dagesh) return Pointing{c.vowel, true};
  }
  return std::nullopt;
}

// --- Source texts --------------------------------------------------------------------------------

namespace {

namespace points = kinds::points;

constexpr char32_t kDagesh = 0x05BC;
constexpr char32_t kShinDot = 0x05C1;
constexpr char32_t kSinDot = 0x05C2;

// The class decides what EncodeSourceText does with a point. kSilent is dropped without a word,
// kDroppedWithWarning is dropped with a warning, and kRefused is an error that also leaves the
// letter without its mark code.
enum class PointClass {
  kNotAPoint,
  kVowel,
  kDagesh,
  kShinDot,
  kSinDot,
  kSilent,
  kDroppedWithWarning,
  kRefused
};

// The vowel has meaning only in the class kVowel; the name is for messages.
struct PointInfo {
  PointClass cls;
  Vowel vowel;
  const char* name;
};

// Qamats qatan becomes the same vowel as qamats, and both holam characters become one, so the
// difference is lost in storage. A character that is no point comes back as kNotAPoint and starts
// a new letter in the caller.
PointInfo ClassifyPoint(char32_t cp) {
  switch (cp) {
    case 0x05B0:
      return {PointClass::kVowel, Vowel::kSheva, "sheva"};
    case 0x05B1:
      return {PointClass::kRefused, Vowel::kNone, "hataf segol"};
    case 0x05B2:
      return {PointClass::kVowel, Vowel::kHatafPatah, "hataf patah"};
    case 0x05B3:
      return {PointClass::kRefused, Vowel::kNone, "hataf qamats"};
    case 0x05B4:
      return {PointClass::kVowel, Vowel::kHiriq, "hiriq"};
    case 0x05B5:
      return {PointClass::kVowel, Vowel::kTsere, "tsere"};
    case 0x05B6:
      return {PointClass::kVowel, Vowel::kSegol, "segol"};
    case 0x05B7:
      return {PointClass::kVowel, Vowel::kPatah, "patah"};
    case 0x05B8:
      return {PointClass::kVowel, Vowel::kQamats, "qamats"};
    case 0x05C7:
      return {PointClass::kVowel, Vowel::kQamats, "qamats qatan"};
    case 0x05B9:
      return {PointClass::kVowel, Vowel::kHolam, "holam"};
    case 0x05BA:
      return {PointClass::kVowel, Vowel::kHolam, "holam"};
    case 0x05BB:
      return {PointClass::kVowel, Vowel::kQubuts, "qubuts"};
    case kDagesh:
      return {PointClass::kDagesh, Vowel::kNone, "dagesh"};
    case 0x05BD:
      return {PointClass::kSilent, Vowel::kNone, "meteg"};
    case kShinDot:
      return {PointClass::kShinDot, Vowel::kNone, "shin dot"};
    case kSinDot:
      return {PointClass::kSinDot, Vowel::kNone, "sin dot"};
    case 0x05BF:
      return {PointClass::kDroppedWithWarning, Vowel::kNone, "rafe"};
    case 0x05C4:
      return {PointClass::kDroppedWithWarning, Vowel::kNone, "upper dot"};
    case 0x05C5:
      return {PointClass::kDroppedWithWarning, Vowel::kNone, "lower dot"};
    default:
      break;
  }
  if (cp >= 0x0591 && cp <= 0x05AF)
    return {PointClass::kDroppedWithWarning, Vowel::kNone, "cantillation mark"};
  if ((cp >= 0x0300 && cp <= 0x036F) || cp == 0xFB1E)
    return {PointClass::kRefused, Vowel::kNone, "combining mark"};
  return {PointClass::kNotAPoint, Vowel::kNone, ""};
}

// Hebrew punctuation the code page lacks, stored as the ASCII characters that look alike.
char32_t PunctuationStandIn(char32_t cp) {
  switch (cp) {
    case 0x05BE:
      return U'-';  // maqaf
    case 0x05F3:
      return U'\'';  // geresh
    case 0x05F4:
      return U'"';  // gershayim
    default:
      return cp;
  }
}

std::string CodePointName(char32_t cp) {
  char buf[16];
  // At least four digits, as Unicode writes them: alef is U+05D0. Eight hex digits at the most
  // still fit the buffer.
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

// Any stored character with the points that followed it; spaces, digits and punctuation get one
// too, so that a point on them can be reported.
struct Letter {
  char32_t base = 0;
  std::vector<PointInfo> points;
};

}  // namespace

// Works in two passes: the first attaches each point to the character before it, the second
// encodes each character once its points are all known. A result comes back even after errors,
// with the faulty parts left out, so callers must look at the diagnostics to know whether it is
// whole.
LogicalText EncodeSourceText(std::u32string_view text, int line, Diagnostics& diag) {
  const std::string where = "in " + QuotedText(text) + ": ";
  std::vector<Letter> letters;
  bool stray_reported = false;
  for (char32_t cp : text) {
    const PointInfo info = ClassifyPoint(cp);
    if (info.cls == PointClass::kNotAPoint) {
      letters.push_back({PunctuationStandIn(cp), {}});
      continue;
    }
    if (letters.empty()) {
      // Several points at the start of a text give one error, not one each.
      if (!stray_reported)
        diag.Error(line, where + std::string(info.name) + " stands on no letter");
      stray_reported = true;
      continue;
    }
    letters.back().points.push_back(info);
  }

  LogicalText out;
  for (const Letter& l : letters) {
    const std::optional<unsigned char> ch = ToCp862(l.base);
    if (!ch) {
      diag.Error(line, where + "the character " + EncodeUtf8(std::u32string(1, l.base)) + " (" +
                           CodePointName(l.base) + ") cannot be stored");
      // The character is skipped in chars, marks and points alike, so the index of the next one
      // still agrees in all three.
      continue;
    }
    const std::string letter = EncodeUtf8(std::u32string(1, l.base));
    Pointing p;
    bool drawable = true;
    Vowel first_vowel = Vowel::kNone;
    unsigned dots = 0;
    for (const PointInfo& info : l.points) {
      switch (info.cls) {
        case PointClass::kVowel:
          // Compares the stored vowels, not the characters: qamats with qamats qatan passes as one
          // vowel, while patah with qamats is an error.
          if (first_vowel != Vowel::kNone && first_vowel != info.vowel) {
            diag.Error(line, where + "two vowels on " + letter + "; the game draws one per letter");
            drawable = false;
          }
          first_vowel = info.vowel;
          p.vowel = info.vowel;
          break;
        case PointClass::kDagesh:
          p.dagesh = true;
          break;
        case PointClass::kShinDot:
        case PointClass::kSinDot:
          if (*ch != points::kShin) {
            diag.Warning(line, where + std::string(info.name) + " on " + letter +
                                   " cannot be drawn and is left out");
            break;
          }
          // Bits are collected, not overwritten, so that a shin with both dots can be recognised
          // after the loop.
          dots |= info.cls == PointClass::kShinDot ? points::kShinDot : points::kSinDot;
          break;
        case PointClass::kSilent:
          break;
        case PointClass::kDroppedWithWarning:
          diag.Warning(line, where + std::string(info.name) + " on " + letter +
                                 " cannot be drawn and is left out");
          break;
        case PointClass::kRefused:
          diag.Error(line, where + std::string(info.name) + " on " + letter +
                               " cannot be stored; change the pointing or the word");
          drawable = false;
          break;
        case PointClass::kNotAPoint:
          break;
      }
    }
    // Shin and sin dots are left out here, since the loop has already turned them away from every
    // letter but shin.
    const bool has_points = p.vowel != Vowel::kNone || p.dagesh;
    if (has_points && !IsHebrewLetter(*ch)) {
      diag.Error(line, where + "a vowel point stands on " + letter + ", which is not a letter");
      drawable = false;
    }
    // A letter that is not drawable keeps these empty values for its vowel and dagesh, but a shin
    // or sin dot on it is still stored below.
    unsigned char code = kNoMark;
    unsigned bits = 0;
    if (drawable && has_points) {
      // No mark code has qubuts alone: the one with dagesh stands for it, and the points code
      // says that there is none.
      const Pointing marked = p.vowel == Vowel::kQubuts ? Pointing{Vowel::kQubuts, true} : p;
      // A dagesh alone outside vav has no mark code and becomes kNoMark here; it then survives
      // only as a points bit. Shuruk on vav does get its code.
      code = MarkCode(marked, *ch == kCp862Vav).value_or(kNoMark);
      // In a letter that has no room for it, the dagesh is drawn where a mark code has it (as
      // the screens always drew it) but under qubuts, whose code always has one.
      if (p.dagesh && points::TakesDagesh(*ch)) {
        bits |= points::kDagesh;
      } else if (p.dagesh && (code == kNoMark || p.vowel == Vowel::kQubuts)) {
        // Reached when neither the points nor the mark can show the dagesh. Under patah, for
        // example, there is no warning, because code 0x9A draws the dagesh itself.
        diag.Warning(line, where + "dagesh on " + letter + " cannot be drawn and is left out");
      }
    }
    // Both dots on one shin: the pointing rules tell of it, and neither is drawn.
    if (dots != (points::kShinDot | points::kSinDot)) bits |= dots;
    out.chars += static_cast<char>(*ch);
    out.marks += static_cast<char>(code);
    out.points += points::CodeOf(bits);
  }
  return out;
}

// The way back from EncodeSourceText, though not to the very same characters: a maqaf returns as a
// hyphen, qamats qatan as qamats, and points that were left out stay lost.
std::u32string DecodeToSource(const LogicalText& text) {
  std::u32string out;
  // Points codes are used only when there is one for each character. Otherwise the marks alone
  // decide, and qubuts then always comes back with a dagesh, as its codes have no form without
  // one.
  const bool with_points = text.points.size() == text.chars.size();
  for (std::size_t i = 0; i < text.chars.size(); ++i) {
    const auto ch = static_cast<unsigned char>(text.chars[i]);
    out += FromCp862(ch);
    // A mark or points code under a space, digit or other sign is passed over.
    if (!IsHebrewLetter(ch)) continue;
    // A code that BitsOf does not know counts as having no bits, so it adds neither dagesh nor
    // dot.
    const unsigned bits = with_points ? points::BitsOf(text.points[i]).value_or(0) : 0;
    std::optional<Pointing> p = i < text.marks.size()
                                    ? PointingOfCode(static_cast<unsigned char>(text.marks[i]))
                                    : std::nullopt;
    // With points codes the dagesh is theirs in the letters that have room for it and under
    // qubuts, but for the shuruk, which is the vav's dagesh.
    if (with_points && p && (points::TakesDagesh(ch) || p->vowel == Vowel::kQubuts) &&
        !(p->vowel == Vowel::kNone && p->dagesh))
      p->dagesh = (bits & points::kDagesh) != 0;
    // Restores the dagesh that had no mark code: encoding stored kNoMark with the kDagesh bit, and
    // here that becomes a pointing without a vowel.
    if (with_points && !p && (bits & points::kDagesh) != 0) p = Pointing{Vowel::kNone, true};
    // Canonical order: the vowel, the dagesh, the dot.
    const char32_t dot = (bits & points::kShinDot) != 0  ? kShinDot
                         : (bits & points::kSinDot) != 0 ? kSinDot
                                                         : 0;
    if (!p) {
      // A shin may have its dot and no other point, so the dot must be written before moving on.
      if (dot != 0) out += dot;
      continue;
    }
    switch (p->vowel) {
      // A shuruk comes here: it adds no vowel character, and the dagesh written after the switch
      // is its dot.
      case Vowel::kNone:
        break;
      case Vowel::kSheva:
        out += U'\u05B0';
        break;
      case Vowel::kHatafPatah:
        out += U'\u05B2';
        break;
      case Vowel::kHiriq:
        out += U'\u05B4';
        break;
      case Vowel::kTsere:
        out += U'\u05B5';
        break;
      case Vowel::kSegol:
        out += U'\u05B6';
        break;
      case Vowel::kPatah:
        out += U'\u05B7';
        break;
      case Vowel::kQamats:
        out += U'\u05B8';
        break;
      case Vowel::kHolam:
        out += U'\u05B9';
        break;
      case Vowel::kQubuts:
        out += U'\u05BB';
        break;
    }
    if (p->dagesh) out += kDagesh;
    if (dot != 0) out += dot;
  }
  return out;
}

}  // namespace milim::author
