#include "platform/reading_order.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/cp862.h"

namespace milim::platform {

namespace {

// The bidirectional classes the code page's characters have.
enum class Bidi : std::uint8_t { kL, kR, kEN, kES, kET, kCS, kWS, kON };

Bidi ClassOf(std::uint8_t b) {
  if (IsCp862Letter(b)) return Bidi::kR;
  if (b >= '0' && b <= '9') return Bidi::kEN;
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return Bidi::kL;
  switch (b) {
    case ' ':
      return Bidi::kWS;
    case '+':
    case '-':
      return Bidi::kES;
    case '#':
    case '$':
    case '%':
      return Bidi::kET;
    case ',':
    case '.':
    case '/':
    case ':':
      return Bidi::kCS;
    default:
      break;
  }
  if (b < 0x80) return Bidi::kON;
  const char32_t cp = CodePointFromCp862(b);
  switch (cp) {
    case 0x00A2:  // cent, pound, yen, peseta, degree, plus-minus
    case 0x00A3:
    case 0x00A5:
    case 0x20A7:
    case 0x00B0:
    case 0x00B1:
      return Bidi::kET;
    case 0x00B2:
      return Bidi::kEN;
    case 0x00A0:
      return Bidi::kCS;
    default:
      break;
  }
  // Latin and Greek letters, and the few signs of the code page that are letters.
  if ((cp >= 0x00C0 && cp <= 0x024F) || (cp >= 0x0370 && cp <= 0x03FF) || cp == 0x00AA ||
      cp == 0x00BA || cp == 0x00B5 || cp == 0x207F || cp == 0x0192)
    return Bidi::kL;
  return Bidi::kON;
}

// The mirror image of a bracket the code page has (the character itself otherwise).
std::uint8_t Mirrored(std::uint8_t b) {
  switch (b) {
    case '(':
      return ')';
    case ')':
      return '(';
    case '<':
      return '>';
    case '>':
      return '<';
    case '[':
      return ']';
    case ']':
      return '[';
    case '{':
      return '}';
    case '}':
      return '{';
    case 0xAE:  // the guillemets
      return 0xAF;
    case 0xAF:
      return 0xAE;
    case 0xF2:  // greater-than or equal, less-than or equal
      return 0xF3;
    case 0xF3:
      return 0xF2;
    default:
      return b;
  }
}

bool Strong(Bidi c) {
  return c == Bidi::kL || c == Bidi::kR;
}

// The direction a resolved class gives its neighbours: left to right for Latin text, right to
// left for the rest (numbers count so).
Bidi Direction(Bidi c) {
  return c == Bidi::kL ? Bidi::kL : Bidi::kR;
}

// The closing bracket of an opening one (the paired brackets of Unicode), 0 for any other.
char ClosingOf(char c) {
  switch (c) {
    case '(':
      return ')';
    case '[':
      return ']';
    case '{':
      return '}';
    default:
      return 0;
  }
}

// N0: a pair of brackets takes the direction of the text inside it when that text has the
// line's (right to left; numbers count so), else the other direction when the text inside has
// it and so has the text before the pair.
void ResolveBracketPairs(std::string_view text, std::vector<Bidi>& c) {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  std::vector<std::pair<char, std::size_t>> open;  // the closing bracket wanted, and where
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (c[i] != Bidi::kON) continue;
    if (const char closing = ClosingOf(text[i]); closing != 0) {
      if (open.size() == 63) break;
      open.emplace_back(closing, i);
      continue;
    }
    for (std::size_t k = open.size(); k > 0; --k) {
      if (open[k - 1].first != text[i]) continue;
      pairs.emplace_back(open[k - 1].second, i);
      open.resize(k - 1);
      break;
    }
  }
  std::sort(pairs.begin(), pairs.end());
  for (const auto& [from, to] : pairs) {
    bool right = false, left = false;
    for (std::size_t i = from + 1; i < to; ++i) {
      if (c[i] == Bidi::kL)
        left = true;
      else if (c[i] == Bidi::kR || c[i] == Bidi::kEN)
        right = true;
    }
    if (!right && !left) continue;
    Bidi taken = Bidi::kR;
    if (!right) {
      Bidi before = Bidi::kR;
      for (std::size_t i = from; i > 0; --i) {
        const Bidi k = c[i - 1];
        if (k == Bidi::kL || k == Bidi::kR || k == Bidi::kEN) {
          before = Direction(k);
          break;
        }
      }
      taken = before;
    }
    c[from] = c[to] = taken;
  }
}

}  // namespace

std::string ReorderRightToLeft(std::string_view text) {
  const std::size_t n = text.size();
  std::vector<Bidi> c(n);
  for (std::size_t i = 0; i < n; ++i) c[i] = ClassOf(static_cast<std::uint8_t>(text[i]));
  const std::vector<Bidi> initial = c;

  // W4: a single separator between two numbers joins them (a plus or minus, a comma...).
  for (std::size_t i = 1; i + 1 < n; ++i)
    if ((c[i] == Bidi::kES || c[i] == Bidi::kCS) && c[i - 1] == Bidi::kEN && c[i + 1] == Bidi::kEN)
      c[i] = Bidi::kEN;
  // W5: terminators next to a number belong to it.
  for (std::size_t i = 0; i < n;) {
    if (c[i] != Bidi::kET) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < n && c[j] == Bidi::kET) ++j;
    const bool by_number = (i > 0 && c[i - 1] == Bidi::kEN) || (j < n && c[j] == Bidi::kEN);
    if (by_number)
      std::fill(c.begin() + static_cast<std::ptrdiff_t>(i),
                c.begin() + static_cast<std::ptrdiff_t>(j), Bidi::kEN);
    i = j;
  }
  // W6: the other separators and terminators are neutral.
  for (Bidi& k : c)
    if (k == Bidi::kES || k == Bidi::kET || k == Bidi::kCS) k = Bidi::kON;
  // W7: a number after Latin text (the paragraph starts right to left) is part of it.
  Bidi last_strong = Bidi::kR;
  for (Bidi& k : c) {
    if (Strong(k))
      last_strong = k;
    else if (k == Bidi::kEN && last_strong == Bidi::kL)
      k = Bidi::kL;
  }
  ResolveBracketPairs(text, c);
  // N1, N2: neutrals between text of one direction take it (numbers count as right to left),
  // the others the paragraph's.
  for (std::size_t i = 0; i < n;) {
    if (c[i] != Bidi::kWS && c[i] != Bidi::kON) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < n && (c[j] == Bidi::kWS || c[j] == Bidi::kON)) ++j;
    const Bidi before = i > 0 ? Direction(c[i - 1]) : Bidi::kR;
    const Bidi after = j < n ? Direction(c[j]) : Bidi::kR;
    std::fill(c.begin() + static_cast<std::ptrdiff_t>(i),
              c.begin() + static_cast<std::ptrdiff_t>(j), before == after ? before : Bidi::kR);
    i = j;
  }
  // I2: in a right-to-left paragraph, Latin text and numbers are one level up.
  std::vector<int> level(n, 1);
  for (std::size_t i = 0; i < n; ++i)
    if (c[i] == Bidi::kL || c[i] == Bidi::kEN) level[i] = 2;
  // L1: blanks at the end of the line are at the paragraph's level.
  for (std::size_t i = n; i > 0 && initial[i - 1] == Bidi::kWS; --i) level[i - 1] = 1;

  // L4: a bracket in right-to-left text takes its mirror image.
  std::string out(text);
  for (std::size_t i = 0; i < n; ++i)
    if (level[i] == 1) out[i] = static_cast<char>(Mirrored(static_cast<std::uint8_t>(out[i])));
  // L2: the runs of level 2 turned round, then the whole line.
  for (std::size_t i = 0; i < n;) {
    if (level[i] < 2) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < n && level[j] >= 2) ++j;
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(i),
                 out.begin() + static_cast<std::ptrdiff_t>(j));
    i = j;
  }
  std::reverse(out.begin(), out.end());
  return out;
}

std::string ReadingOrderUtf8(std::string_view display_text) {
  std::string out;
  for (const char ch : ReorderRightToLeft(display_text))
    AppendUtf8(out, CodePointFromCp862(static_cast<std::uint8_t>(ch)));
  return out;
}

}  // namespace milim::platform
