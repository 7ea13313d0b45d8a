// The browser build runs no programs: the page has no hspell, and its check leaves the words to
// the desktop's (the page says so).
#include "spelling.h"

namespace milim::author {

std::optional<std::set<std::u32string>> HspellUnknown(const std::set<std::u32string>& words) {
  (void)words;
  return std::nullopt;
}

}  // namespace milim::author
