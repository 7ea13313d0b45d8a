/*
 * Lays out one line with FriBidi and copies its result into a VisualLine, both of whose parts have
 * the length of the input.
 */
#include <fribidi.h>

#include "bidi_algorithm.h"

namespace milim::author {

VisualLine RightToLeftLine(const std::u32string& logical) {
  const auto n = static_cast<FriBidiStrIndex>(logical.size());
  VisualLine line{std::u32string(logical.size(), U' '), std::vector<int>(logical.size())};
  if (n == 0) return line;
  std::vector<FriBidiChar> in(logical.begin(), logical.end());
  std::vector<FriBidiChar> visual(logical.size() + 1);
  std::vector<FriBidiStrIndex> to_visual(logical.size());
  // FriBidi takes this as the paragraph's direction, so even a line of only Latin letters is laid
  // out as right-to-left.
  FriBidiParType base = FRIBIDI_PAR_RTL;
  fribidi_log2vis(in.data(), n, &base, visual.data(), to_visual.data(), nullptr, nullptr);
  for (std::size_t i = 0; i < logical.size(); ++i) {
    line.chars[i] = static_cast<char32_t>(visual[i]);
    line.to_visual[i] = static_cast<int>(to_visual[i]);
  }
  return line;
}

}  // namespace milim::author
