/*
 * Splits a list into lines and passes each well-formed entry to the callback at once; a faulty
 * line is reported and skipped, so one run finds them all.
 */
#include "reason_list.h"

namespace milim::author {

void ReadReasonList(std::string_view bytes, Diagnostics& diag,
                    const std::function<void(const ReasonEntry&)>& take) {
  int number = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view raw = bytes.substr(start, end - start);
    start = end + 1;
    ++number;
    if (raw.ends_with('\r')) raw.remove_suffix(1);
    const std::size_t first = raw.find_first_not_of(" \t");
    if (first == std::string_view::npos || raw[first] == '#') continue;
    // The search starts at the first nonblank, so a tab used as indentation is not taken for the
    // separator.
    const std::size_t tab = raw.find('\t', first);
    if (tab == std::string_view::npos) {
      diag.Error(number, "an entry needs its text, a tab and the reason");
      continue;
    }
    std::string_view entry = raw.substr(first, tab - first);
    while (entry.ends_with(' ')) entry.remove_suffix(1);
    const std::string_view reason = raw.substr(tab + 1);
    if (reason.find_first_not_of(" \t") == std::string_view::npos) {
      diag.Error(number, "the entry gives no reason");
      continue;
    }
    // Both views point into `bytes`, so a callback that keeps them needs that buffer to live on.
    take({number, entry, reason});
  }
}

}  // namespace milim::author
