// The vowel points and the dagesh dot, drawn under (and in) the letters of a text line from its
// mark line: one mark code per character, in display order, closed by ";".
#include "exercises/vowel_points.h"

#include "exercises/genlib.h"
#include "graphics/graph256.h"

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

}  // namespace

void GRAMMER(STRINGWORD S, std::int16_t X, std::int16_t Y) {
  SETCOLOR(MARK_COLOR);
  // Cells are counted from the end of the mark line, so its closing ";" must be its last
  // character: whatever follows it moves every mark one cell to the left.
  const int L = S.length();
  for (int i = 1; i <= L && i <= MAX_MARKED && S[i] != ';'; ++i) {
    const int x0 = X - 8 * (L - i);
    const MarkCode m = MarkOf(S[i]);
    DrawVowel(m.vowel, x0, Y);
    if (m.dagesh) Dot(x0 + 2, Y + 3);
  }
}

}  // namespace milim
