// The rules of modern pointed Hebrew that can be checked by machine without wrongly flagging
// correct text: the article's vowel, patah genuvah, a dagesh at the start of a word, the shin
// and sin dots, final letter forms. Each rule looks only at what it can judge for certain and
// leaves the rest.
#pragma once

#include <string>
#include <string_view>

#include "diagnostics.h"

namespace milim::author {

// How much of the pointing a text still holds.
enum class PointsKnown {
  kAll,       // a source text: every point as written
  kAsStored,  // read from an exercise file: no shin or sin dots, and no dagesh on a letter
              // without a vowel of its own
};

// Checks one text (reading order, Unicode letters and points); what breaks a rule is reported
// on `line` as a content rule.
void CheckPointing(std::u32string_view text, int line, PointsKnown known, Diagnostics& diag);

}  // namespace milim::author
