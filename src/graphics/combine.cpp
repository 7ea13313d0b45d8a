// Combining runs of bytes with the screen under a write mode: image rows and fill rows.
// Eight bytes are combined at a time where the mode allows it.
#include <cstring>

#include "graphics/pixel_ops.h"

namespace milim::draw {

namespace {

using Word = std::uint64_t;
constexpr Word kLow7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr Word kHigh = 0x8080808080808080ULL;

Word Load(const std::uint8_t* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

void Store(std::uint8_t* p, Word w) {
  std::memcpy(p, &w, sizeof w);
}

// 0xFF in every byte of `src` that is not zero, 0x00 in the others.
Word NonZeroBytes(Word src) {
  const Word high = (((src & kLow7) + kLow7) | src) & kHigh;
  return (high >> 7) * 0xFF;
}

template <int Mode>
Word CombineWords(Word p, Word c) {
  switch (Mode) {
    case XOR_PUT:
      return p ^ c;
    case OR_PUT:
      return p | c;
    case AND_PUT:
      return p & c;
    case NOT_PUT:
      return ~c;
    case GAME_PUT: {
      const Word keep = NonZeroBytes(c);
      return (c & keep) | (p & ~keep);
    }
    default:
      return c;
  }
}

template <int Mode>
void CombineRun(std::uint8_t* dst, const std::uint8_t* src, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) Store(dst + i, CombineWords<Mode>(Load(dst + i), Load(src + i)));
  for (; i < n; ++i) dst[i] = Combine(dst[i], src[i], Mode);
}

}  // namespace

void CombineBytes(std::uint8_t* dst, const std::uint8_t* src, int n, int mode) {
  if (n <= 0) return;
  switch (mode) {
    case XOR_PUT:
      CombineRun<XOR_PUT>(dst, src, n);
      break;
    case OR_PUT:
      CombineRun<OR_PUT>(dst, src, n);
      break;
    case AND_PUT:
      CombineRun<AND_PUT>(dst, src, n);
      break;
    case NOT_PUT:
      CombineRun<NOT_PUT>(dst, src, n);
      break;
    case GAME_PUT:
      CombineRun<GAME_PUT>(dst, src, n);
      break;
    default:
      std::memmove(dst, src, static_cast<std::size_t>(n));
      break;
  }
}

void FillPatternRow(std::uint8_t* dst, int x, int n, std::uint8_t bits, std::uint8_t fg,
                    std::uint8_t bg, int mode) {
  if (n <= 0) return;
  if (bits == 0xFF || bits == 0x00) {
    const std::uint8_t c = bits ? fg : bg;
    switch (mode) {
      case XOR_PUT:
      case OR_PUT:
      case AND_PUT:
        break;  // these read the screen
      case NOT_PUT:
        std::memset(dst, static_cast<std::uint8_t>(~c), static_cast<std::size_t>(n));
        return;
      case GAME_PUT:
        if (c != 0) std::memset(dst, c, static_cast<std::size_t>(n));
        return;
      default:
        std::memset(dst, c, static_cast<std::size_t>(n));
        return;
    }
  }
  // The row's colours, column by column, then combined like an image row.
  std::uint8_t row[kWidth];
  for (int start = 0; start < n; start += kWidth) {
    const int m = std::min(n - start, kWidth);
    for (int i = 0; i < m; ++i) row[i] = (bits >> ((x + start + i) & 7)) & 1u ? fg : bg;
    CombineBytes(dst + start, row, m, mode);
  }
}

}  // namespace milim::draw
