// The vowel points and the dagesh dot, drawn under (and in) the letters of a text line from its
// mark line: one mark code per character, in display order, closed by ";". The full-pointing
// view adds the points of the text's codes: the shin and sin dots a row above the holam's, and the
// dagesh wherever it stands.
#include "exercises/vowel_points.h"

#include "exercises/genlib.h"
#include "graphics/graph256.h"
#include "kinds/points_block.h"

namespace milim {

namespace {

constexpr std::uint8_t MARK_COLOR = 200;
// Only the first 40 positions of a line carry marks.
constexpr int MAX_MARKED = 40;

enum class Vowel {
  NONE,
  HIRIQ,
  TSERE,
  SEGOL,
  SHEVA,
  PATAH,
  QAMATS,
  HATAFPATAH,
  QUBUTS,
  HOLAM,
  SHURUK
};

struct MarkCode {
  Vowel vowel = Vowel::NONE;
  bool dagesh = false;
};

// The codes are Hebrew letters 80h..9Ah; every other character marks nothing.
constexpr MarkCode MarkOf(std::uint8_t c) {
  switch (c) {
    case 0x87:
      return {Vowel::HIRIQ, false};  // het
    case 0x8B:
      return {Vowel::HIRIQ, true};  // kaf
    case 0x96:
      return {Vowel::TSERE, false};  // tsadi
    case 0x98:
      return {Vowel::TSERE, true};  // resh
    case 0x91:
      return {Vowel::SEGOL, false};  // samekh
    case 0x82:
      return {Vowel::SEGOL, true};  // gimel
    case 0x80:
      return {Vowel::SHEVA, false};  // alef
    case 0x8C:
      return {Vowel::SHEVA, true};  // lamed
    case 0x94:
      return {Vowel::PATAH, false};  // pe
    case 0x9A:
      return {Vowel::PATAH, true};  // tav
    case 0x97:
      return {Vowel::QAMATS, false};  // qof
    case 0x8E:
      return {Vowel::QAMATS, true};  // mem
    case 0x90:
      return {Vowel::HATAFPATAH, false};  // nun
    case 0x92:
      return {Vowel::HATAFPATAH, true};  // ayin
    case 0x81:
      return {Vowel::QUBUTS, true};  // bet
    case 0x83:
      return {Vowel::QUBUTS, true};  // dalet
    case 0x85:
      return {Vowel::HOLAM, false};  // vav
    case 0x84:
      return {Vowel::HOLAM, true};  // he
    case 0x99:
      return {Vowel::SHURUK, false};  // shin
    default:
      return {};
  }
}

void Dot(int x, int y) {
  PUTPIXEL(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), MARK_COLOR);
}
void Stroke(int x0, int y0, int x1, int y1) {
  LINE(static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0), static_cast<std::int16_t>(x1),
       static_cast<std::int16_t>(y1));
}

// The mark of one cell whose left column is x0, for a text whose top row is y.
void DrawVowel(Vowel v, int x0, int y) {
  switch (v) {
    case Vowel::NONE:
      break;
    case Vowel::HIRIQ:
      Dot(x0 + 3, y + 8);
      break;
    case Vowel::TSERE:
      Dot(x0 + 2, y + 8);
      Dot(x0 + 4, y + 8);
      break;
    case Vowel::SEGOL:
      Dot(x0 + 2, y + 8);
      Dot(x0 + 4, y + 8);
      Dot(x0 + 3, y + 11);
      break;
    case Vowel::SHEVA:
      Dot(x0 + 3, y + 11);
      Dot(x0 + 3, y + 8);
      break;
    case Vowel::PATAH:
      Stroke(x0 + 1, y + 8, x0 + 6, y + 8);
      break;
    case Vowel::QAMATS:
      Stroke(x0 + 2, y + 8, x0 + 6, y + 8);
      Stroke(x0 + 4, y + 8, x0 + 4, y + 11);
      break;
    case Vowel::HATAFPATAH:
      Stroke(x0 + 1, y + 9, x0 + 5, y + 9);
      Dot(x0 + 7, y + 8);
      Dot(x0 + 7, y + 10);
      break;
    case Vowel::QUBUTS:
      Dot(x0 + 2, y + 8);
      Dot(x0 + 4, y + 9);
      Dot(x0 + 6, y + 10);
      break;
    case Vowel::HOLAM:
      Dot(x0 + 3, y - 1);
      break;
    case Vowel::SHURUK:
      Dot(x0 + 1, y + 4);
      break;
  }
}

namespace points = kinds::points;

// The full view's points of the cell whose mark code is `m`. The dots stand over the shin's
// strokes, the shin dot over the right one, the sin dot over the left, with a clear row between
// dot and stroke: on the holam's row they would join the stroke wherever the marks are drawn in
// the letters' colour. A shin's own holam moves to the left corner at the dots' height, so that
// the two dots stand at the two corners as in print; a sin's own holam is its dot, as in print.
// The dagesh is the codes' in the letters that have room for it (kinds/points_block.h) and under
// qubuts (whose mark code always has one), where the mark codes draw it but in the tav, whose
// left leg stands there: between its legs. Elsewhere it is the mark code's, as ever.
void DrawFullCell(MarkCode m, unsigned bits, std::uint8_t letter, int x0, int y) {
  const bool shin_dot = (bits & points::kShinDot) != 0;
  const bool sin_dot = (bits & points::kSinDot) != 0;
  if (m.vowel == Vowel::HOLAM && shin_dot)
    Dot(x0, y - 2);
  else if (!(m.vowel == Vowel::HOLAM && sin_dot))
    DrawVowel(m.vowel, x0, y);
  if (shin_dot) Dot(x0 + 6, y - 2);
  if (sin_dot) Dot(x0, y - 2);
  const bool dagesh = points::TakesDagesh(letter) || m.vowel == Vowel::QUBUTS
                          ? (bits & points::kDagesh) != 0
                          : m.dagesh;
  // The shuruk is the vav's dagesh, drawn as its vowel.
  if (dagesh && m.vowel != Vowel::SHURUK) Dot(x0 + (letter == points::kTav ? 3 : 2), y + 3);
}

}  // namespace

void GRAMMER(STRINGWORD S, std::int16_t X, std::int16_t Y, TextPoints points) {
  SETCOLOR(MARK_COLOR);
  // Cells are counted from the end of the mark line, so its closing ";" must be its last
  // character: whatever follows it moves every mark one cell to the left.
  const int L = S.length();
  // The full view's codes count from the end of the text: code j is in the cell of mark
  // i = j + shift, which for a mark line of one code per character and ";" is mark j.
  const int n = static_cast<int>(points.codes.size());
  const bool full = n > 0 && points.text.size() == points.codes.size();
  const int shift = L - 1 - n;
  int marked = 0;  // the marks drawn: those before the first ";", the first 40 at the most
  while (marked < L && marked < MAX_MARKED && S[marked + 1] != ';') ++marked;
  for (int i = 1; i <= marked; ++i) {
    const int x0 = X - 8 * (L - i);
    const MarkCode m = MarkOf(S[i]);
    if (full && i - shift >= 1 && i - shift <= n) continue;  // drawn with its codes below
    DrawVowel(m.vowel, x0, Y);
    if (m.dagesh) Dot(x0 + 2, Y + 3);
  }
  if (!full) return;
  for (int j = 1; j <= n && j <= MAX_MARKED; ++j) {
    const int i = j + shift;
    const auto k = static_cast<std::size_t>(j - 1);
    DrawFullCell(i >= 1 && i <= marked ? MarkOf(S[i]) : MarkCode{},
                 points::BitsOf(points.codes[k]).value_or(0),
                 static_cast<std::uint8_t>(points.text[k]), X - 8 * (n - j + 1), Y);
  }
}

}  // namespace milim
