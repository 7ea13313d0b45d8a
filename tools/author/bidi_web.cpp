// The page gives the module the bidi-js implementation of the Unicode bidirectional algorithm
// (npm's bidi-js, as `bidi` when it makes the module: web/milim-author-api.js).
#include <emscripten.h>

#include "bidi_algorithm.h"

// n code points at `logical` (all within the code page, so one UTF-16 unit each) in a right-to-left
// paragraph: their display order into `visual`, each one's display position into `to_visual`.
EM_JS(void, milim_page_bidi_line,
      (const char32_t* logical, int n, char32_t* visual, int* to_visual), {
        var bidi = Module["bidi"];
        var codes = HEAPU32.subarray(logical >> 2, (logical >> 2) + n);
        var text = String.fromCharCode.apply(null, Array.from(codes));
        var levels = bidi.getEmbeddingLevels(text, "rtl");
        var order = [];
        for (var i = 0; i < n; i++) order.push(i);
        bidi.getReorderSegments(text, levels).forEach(function(segment) {
          var part = order.slice(segment[0], segment[1] + 1).reverse();
          for (var k = 0; k < part.length; k++) order[segment[0] + k] = part[k];
        });
        var mirrored = bidi.getMirroredCharactersMap(text, levels);
        for (var v = 0; v < n; v++) {
          var at = order[v];
          HEAPU32[(visual >> 2) + v] =
              mirrored.has(at) ? mirrored.get(at).charCodeAt(0) : codes[at];
          HEAP32[(to_visual >> 2) + at] = v;
        }
      });

namespace milim::author {

VisualLine RightToLeftLine(const std::u32string& logical) {
  VisualLine line{std::u32string(logical.size(), U' '), std::vector<int>(logical.size())};
  if (logical.empty()) return line;
  milim_page_bidi_line(logical.data(), static_cast<int>(logical.size()), line.chars.data(),
                       line.to_visual.data());
  return line;
}

}  // namespace milim::author
