// The give-aways a machine can see, as content rules: an answer that shares its root with a word
// of its own item or sentence (the child matches letters instead of reading), and an odd word
// that alone lacks a beginning or an ending the other four words of its row share. A line that
// keeps its give-away for a reason is listed, with the reason, in the file of allowed give-aways.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "diagnostics.h"
#include "exercise.h"

namespace milim::author {

// The list's name; it lives beside the sources.
constexpr std::string_view kAllowedGiveawaysFile = "allowed-giveaways.txt";

// A listed line, as GiveawayKey makes it -> why it may keep its give-away.
using AllowedGiveaways = std::map<std::string, std::string>;

// Reads the list: one entry a line, the line of the exercise as written ("item = answer", "the
// sentence ___ = answer", "five words = the odd one"; points may be left out), a tab and the
// reason; "#" starts a comment line; blank lines are ignored. Malformed lines are errors.
AllowedGiveaways ReadAllowedGiveaways(std::string_view bytes, Diagnostics& diag);

// How the list names an item or row: both texts in reading order without their points, joined
// by "=", every blank written "_".
std::string GiveawayKey(const Entry& entry);

// Checks the items or rows of one screen after another; what is found is reported on the line of
// its item as a content rule, unless the list holds the line.
class GiveawayCheck {
 public:
  GiveawayCheck(Kind kind, const AllowedGiveaways* allowed, Diagnostics& diag)
      : kind_(kind), allowed_(allowed), diag_(diag) {}
  void Add(const Screen& screen);
  // The keys of the listed lines that held a give-away.
  const std::set<std::string>& excused() const { return excused_; }

 private:
  void CheckRow(const Entry& entry, std::u32string_view row, std::u32string_view odd);
  void CheckAnswer(const Entry& entry, std::u32string_view item, std::u32string_view answer);
  void Found(const Entry& entry, std::string message);

  Kind kind_;
  const AllowedGiveaways* allowed_;
  Diagnostics& diag_;
  std::set<std::string> excused_;
};

}  // namespace milim::author
