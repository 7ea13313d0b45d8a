#include "giveaway_rules.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include "hebrew_text.h"
#include "reason_list.h"
#include "source_format.h"
#include "spelling.h"

namespace milim::author {

namespace {

// The vowels a letter may carry (sheva and the hatafs included), holam apart.
constexpr bool IsVowel(char32_t c) {
  return (c >= 0x05B0 && c <= 0x05B8) || c == 0x05BB || c == 0x05C7;
}

constexpr bool IsHolam(char32_t c) {
  return c == 0x05B9 || c == 0x05BA;
}

constexpr char32_t kDagesh = 0x05BC;

constexpr char32_t NonFinal(char32_t c) {
  switch (c) {
    case U'ך':
      return U'כ';
    case U'ם':
      return U'מ';
    case U'ן':
      return U'נ';
    case U'ף':
      return U'פ';
    case U'ץ':
      return U'צ';
    default:
      return c;
  }
}

// --- Roots ------------------------------------------------------------------------------------

struct Letter {
  char32_t letter;  // final forms as the others
  bool vowel = false;
  bool holam = false;
  bool dagesh = false;
};

std::vector<Letter> LettersOf(std::u32string_view word) {
  std::vector<Letter> letters;
  for (char32_t c : word) {
    if (IsUnicodeLetter(c)) {
      letters.push_back({NonFinal(c)});
    } else if (!letters.empty()) {
      letters.back().vowel |= IsVowel(c);
      letters.back().holam |= IsHolam(c);
      letters.back().dagesh |= c == kDagesh;
    }
  }
  return letters;
}

// Whether the vav or yod at `i` stands for a vowel (holam male, shuruk, the yod after hiriq or
// tsere) rather than a consonant of the root. Without points, every vav and yod after the first
// letter may be one.
bool IsVowelLetter(const std::vector<Letter>& letters, std::size_t i, bool pointed) {
  const Letter& l = letters[i];
  if (i == 0 || (l.letter != U'ו' && l.letter != U'י')) return false;
  if (!pointed) return true;
  if (l.letter == U'ו') return !l.vowel;
  return !l.vowel && !l.holam && !l.dagesh;
}

// What may stand before a root: the joined words ו ש and one of מ ב כ ל, the article, then the
// letters of a noun's or a verb's form (מ, ה, נ, with the ת of the reflexive); or the prefixes of
// the future tense after ו or ש. Each with the number of its letters that are surely joined
// words, not the root's (the most, where it may be read two ways; a מ may be either).
const std::map<std::u32string, std::size_t>& Prefixes() {
  static const std::map<std::u32string, std::size_t> prefixes = [] {
    std::map<std::u32string, std::size_t> map;
    auto add = [&](std::u32string_view joined, std::u32string_view form) {
      std::size_t& known = map[std::u32string(joined) + std::u32string(form)];
      known = std::max(known, joined.size() - std::count(joined.begin(), joined.end(), U'מ'));
    };
    for (std::u32string_view w : {U"", U"ו"})
      for (std::u32string_view s : {U"", U"ש"})
        for (std::u32string_view p : {U"", U"מ", U"ב", U"כ", U"ל"})
          for (std::u32string_view h : {U"", U"ה"})
            for (std::u32string_view form : {U"", U"מ", U"מת", U"ה", U"הת", U"נ", U"נת"})
              add(std::u32string(w) + std::u32string(s) + std::u32string(p) + std::u32string(h),
                  form);
    for (std::u32string_view joined : {U"", U"ו", U"ש", U"וש"})
      for (std::u32string_view future : {U"א", U"את", U"י", U"ית", U"ת", U"תת", U"נ"})
        add(joined, future);
    return map;
  }();
  return prefixes;
}

// What may follow a root: endings of number, gender, person and possession, and of the nouns
// of a trade (כַּבָּאִים). Final letters as the others.
constexpr std::u32string_view kEndings[] = {
    U"",   U"ימ", U"ות", U"ה",   U"ת",   U"ית", U"יות", U"ונ",  U"ו",  U"י",  U"תי",
    U"נו", U"תמ", U"תנ", U"אימ", U"אית", U"אי", U"יה",  U"יימ", U"ני", U"כמ", U"המ"};

bool IsSibilant(char32_t c) {
  return c == U'ס' || c == U'ש' || c == U'צ' || c == U'ז';
}

// Every root a word may have: the letters that are left once a prefix and an ending are taken
// off, without the vowel letters; two letters at the least (a root with a weak letter keeps only
// two). The reflexive's ת that follows a first root letter ס ש צ ז (מִסְתּוֹבֵב) is taken out too.
// Each root with the most letters of joined words and endings taken off to leave it: the more,
// the surer it is the root.
std::map<std::u32string, std::size_t> Roots(std::u32string_view word) {
  const std::vector<Letter> letters = LettersOf(word);
  const bool pointed = std::any_of(letters.begin(), letters.end(),
                                   [](const Letter& l) { return l.vowel || l.holam || l.dagesh; });
  std::u32string plain;
  for (const Letter& l : letters) plain += l.letter;
  std::map<std::u32string, std::size_t> roots;
  auto add = [&](const std::u32string& root, std::size_t sure) {
    std::size_t& known = roots[root];
    known = std::max(known, sure);
  };
  for (std::size_t a = 0; a <= plain.size(); ++a) {
    const auto prefix = Prefixes().find(plain.substr(0, a));
    if (prefix == Prefixes().end()) continue;
    for (std::u32string_view ending : kEndings) {
      if (!std::u32string_view(plain).ends_with(ending) || plain.size() - ending.size() < a + 2)
        continue;
      std::u32string root;
      for (std::size_t i = a; i < plain.size() - ending.size(); ++i)
        if (!IsVowelLetter(letters, i, pointed) || (i == a && !pointed)) root += plain[i];
      if (root.size() < 2) continue;
      const std::size_t sure = prefix->second + ending.size();
      add(root, sure);
      if (root.size() >= 3 && IsSibilant(root[0]) &&
          (root[1] == U'ת' || (root[0] == U'צ' && root[1] == U'ט') ||
           (root[0] == U'ז' && root[1] == U'ד')))
        add(root.substr(0, 1) + root.substr(2), sure);
    }
  }
  return roots;
}

// The root two words share, empty when they share none; of several, the one that leaves the
// most joined words and endings off, then one of three letters, then the longest.
std::u32string SharedRoot(std::u32string_view a, std::u32string_view b) {
  const std::map<std::u32string, std::size_t> of_a = Roots(a);
  std::u32string shared;
  std::tuple<std::size_t, bool, std::size_t> best{};
  for (const auto& [root, sure] : Roots(b)) {
    const auto other = of_a.find(root);
    if (other == of_a.end()) continue;
    const std::tuple<std::size_t, bool, std::size_t> rank{sure + other->second, root.size() == 3,
                                                          root.size()};
    if (shared.empty() || rank > best) {
      shared = root;
      best = rank;
    }
  }
  return shared;
}

// "ס-ב-ב".
std::string RootLetters(std::u32string_view root) {
  std::u32string shown;
  for (char32_t c : root) {
    if (!shown.empty()) shown += U'-';
    shown += c;
  }
  return EncodeUtf8(shown);
}

// --- Rows -------------------------------------------------------------------------------------

// A word as a row shows it to the eye: its letters and vowels, without dagesh and dots (the
// holam of either kind and the qamats qatan as the others).
std::u32string Signs(std::u32string_view word) {
  std::u32string signs;
  for (char32_t c : word) {
    if (IsUnicodeLetter(c) || IsVowel(c)) signs += c == 0x05C7 ? char32_t{0x05B8} : c;
    if (IsHolam(c)) signs += char32_t{0x05B9};
  }
  return signs;
}

std::size_t CommonStart(std::u32string_view a, std::u32string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

std::size_t CommonEnd(std::u32string_view a, std::u32string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
  return n;
}

// What the other words of a row all begin (or end) with, when the odd word lacks it and it is
// two signs at the least.
std::optional<std::u32string> SharedEdge(const std::vector<std::u32string>& others,
                                         std::u32string_view odd, bool ending) {
  std::u32string_view shared = others.front();
  for (const std::u32string& w : others) {
    const std::size_t n = ending ? CommonEnd(shared, w) : CommonStart(shared, w);
    shared = ending ? shared.substr(shared.size() - n) : shared.substr(0, n);
  }
  if (shared.size() < 2) return std::nullopt;
  if (ending ? odd.ends_with(shared) : odd.starts_with(shared)) return std::nullopt;
  return std::u32string(shared);
}

// The row's other words when it is five words holding the odd word once.
std::optional<std::vector<std::u32string>> OtherWords(std::u32string_view row,
                                                      std::u32string_view odd) {
  std::vector<std::u32string> others;
  int odd_words = 0;
  std::size_t start = 0;
  while (start <= row.size()) {
    std::size_t end = row.find(U' ', start);
    if (end == std::u32string_view::npos) end = row.size();
    const std::u32string_view word = row.substr(start, end - start);
    if (word == odd)
      ++odd_words;
    else
      others.emplace_back(Signs(word));
    start = end + 1;
  }
  if (odd_words != 1 || others.size() != 4) return std::nullopt;
  return others;
}

std::string QuotedEdge(std::u32string edge, bool ending) {
  if (ending && IsUnicodePoint(edge.front())) edge.insert(edge.begin(), U'־');  // "־ִי"
  return QuotedText(edge);
}

// --- The list ---------------------------------------------------------------------------------

std::string KeyText(const StoredText& t) {
  const std::string chars = ToReadingOrder(t.text, CodesUnderText(t)).chars;
  std::string key;
  for (char c : chars)
    if (c != '_' || key.empty() || key.back() != '_') key += c;
  return key;
}

}  // namespace

std::string GiveawayKey(const Entry& entry) {
  return KeyText(entry.base) + "=" + KeyText(entry.fit);
}

AllowedGiveaways ReadAllowedGiveaways(std::string_view bytes, Diagnostics& diag) {
  AllowedGiveaways list;
  ReadReasonList(bytes, diag, [&](const ReasonEntry& e) {
    // The line is read as a source reads it, so that it is spelt as the file stores it.
    Diagnostics ignored;
    const Exercise one = ParseSource("kind: pairs\nscreen\n" + std::string(e.entry), ignored);
    if (std::count(e.entry.begin(), e.entry.end(), '=') != 1 || one.screens.empty() ||
        one.screens.front().entries.size() != 1) {
      diag.Error(e.line,
                 "an entry's line is an item, a sentence or a row, then \"=\" and its "
                 "answer, in UTF-8");
      return;
    }
    if (!list.emplace(GiveawayKey(one.screens.front().entries.front()), std::string(e.reason))
             .second)
      diag.Error(e.line, "the line is listed twice");
  });
  return list;
}

void GiveawayCheck::Found(const Entry& entry, std::string message) {
  const std::string key = GiveawayKey(entry);
  if (allowed_ && allowed_->count(key)) {
    excused_.insert(key);
    return;
  }
  diag_.Rule(entry.base.line, std::move(message) +
                                  "; mend the line, or list it with its reason in " +
                                  std::string(kAllowedGiveawaysFile));
}

void GiveawayCheck::CheckRow(const Entry& e, std::u32string_view row, std::u32string_view odd) {
  const std::optional<std::vector<std::u32string>> others = OtherWords(row, odd);
  if (!others) return;  // the layout rules tell what is wrong with the row
  const std::u32string odd_signs = Signs(odd);
  for (bool ending : {true, false}) {
    if (const auto edge = SharedEdge(*others, odd_signs, ending)) {
      Found(e, "the odd word " + QuotedText(odd) + " is the only word of its row that does not " +
                   (ending ? "end in " : "begin with ") + QuotedEdge(*edge, ending) +
                   ", so it is found without reading the words");
    }
  }
}

void GiveawayCheck::CheckAnswer(const Entry& e, std::u32string_view item,
                                std::u32string_view answer) {
  const char* what = kind_ == Kind::kSentences ? " of its sentence" : " of its item";
  for (const std::u32string& a : HebrewWords(answer, true)) {
    for (const std::u32string& w : HebrewWords(item, true)) {
      const std::u32string root = SharedRoot(a, w);
      if (root.empty()) continue;
      Found(e, "the answer " + QuotedText(a) + " and " + QuotedText(w) + what +
                   " share the root letters " + RootLetters(root) +
                   ", so the answer is found by its letters without reading");
      return;
    }
  }
}

void GiveawayCheck::Add(const Screen& screen) {
  for (const Entry& e : screen.entries) {
    if (e.base.line == 0 || e.fit.line == 0) continue;
    if (HasRows(kind_))
      CheckRow(e, ReadingText(e.base), ReadingText(e.fit));
    else
      CheckAnswer(e, ReadingText(e.base), ReadingText(e.fit));
  }
}

}  // namespace milim::author
