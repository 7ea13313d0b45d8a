// The lists that excuse words or lines from a content rule, each entry with its reason: one
// entry a line, the entry, a tab and the reason; "#" starts a comment line; blank lines are
// ignored.
#pragma once

#include <functional>
#include <string_view>

#include "diagnostics.h"

namespace milim::author {

struct ReasonEntry {
  int line = 0;
  std::string_view entry;   // without the blanks at its ends
  std::string_view reason;  // not blank
};

// Hands on every entry of the list; a line without a tab or without a reason is an error.
void ReadReasonList(std::string_view bytes, Diagnostics& diag,
                    const std::function<void(const ReasonEntry&)>& take);

}  // namespace milim::author
