#include "pointing_rules.h"

#include <vector>

#include "hebrew_text.h"

namespace milim::author {

namespace {

constexpr char32_t kAlef = 0x05D0, kBet = 0x05D1, kGimel = 0x05D2, kDalet = 0x05D3,
                   kHe = 0x05D4, kVav = 0x05D5, kHet = 0x05D7, kYod = 0x05D9,
                   kFinalKaf = 0x05DA, kKaf = 0x05DB, kLamed = 0x05DC, kFinalMem = 0x05DD,
                   kMem = 0x05DE, kFinalNun = 0x05DF, kNun = 0x05E0, kAyin = 0x05E2,
                   kFinalPe = 0x05E3, kPe = 0x05E4, kFinalTsadi = 0x05E5, kTsadi = 0x05E6,
                   kResh = 0x05E8, kShin = 0x05E9, kTav = 0x05EA;

constexpr bool IsLetter(char32_t c) {
  return c >= kAlef && c <= kTav;
}

// Points that belong to the letter before them (vowels, dagesh, dots, cantillation), not the
// punctuation that Unicode keeps among them.
constexpr bool IsPoint(char32_t c) {
  return c >= 0x0591 && c <= 0x05C7 && c != 0x05BE && c != 0x05C0 && c != 0x05C3 && c != 0x05C6;
}

// Geresh, gershayim and the quotes that stand for them: an abbreviation, or a letter said as in
// another language (ג׳).
constexpr bool IsMarker(char32_t c) {
  return c == 0x05F3 || c == 0x05F4 || c == U'\'' || c == U'"' || c == 0x2019;
}

constexpr bool IsJoiner(char32_t c) {
  return c == 0x05BE || c == U'-';
}

struct Letter {
  char32_t ch = 0;
  Vowel vowel = Vowel::kNone;  // every hataf counts as hataf patah
  bool dagesh = false;
  bool rafe = false;
  int dots = 0;  // shin and sin dots
};

struct Word {
  std::vector<Letter> letters;
  std::size_t begin = 0, end = 0;  // in the text, for quoting
  bool joined = false;             // comes right after a maqaf or hyphen
  bool marked = false;             // touches a geresh or gershayim
  bool pointed = false;            // carries any point at all
};

Vowel VowelOfPoint(char32_t c) {
  switch (c) {
    case 0x05B0:
      return Vowel::kSheva;
    case 0x05B1:
    case 0x05B2:
    case 0x05B3:
      return Vowel::kHatafPatah;
    case 0x05B4:
      return Vowel::kHiriq;
    case 0x05B5:
      return Vowel::kTsere;
    case 0x05B6:
      return Vowel::kSegol;
    case 0x05B7:
      return Vowel::kPatah;
    case 0x05B8:
    case 0x05C7:
      return Vowel::kQamats;
    case 0x05B9:
    case 0x05BA:
      return Vowel::kHolam;
    case 0x05BB:
      return Vowel::kQubuts;
    default:
      return Vowel::kNone;
  }
}

std::vector<Word> SplitWords(std::u32string_view text) {
  std::vector<Word> words;
  bool in_word = false;
  char32_t before = 0;  // the character before the word being read
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (IsLetter(c)) {
      if (!in_word) {
        words.push_back({});
        words.back().begin = i;
        words.back().joined = IsJoiner(before);
        words.back().marked = IsMarker(before);
        in_word = true;
      }
      words.back().letters.push_back({c});
      words.back().end = i + 1;
      continue;
    }
    if (IsPoint(c)) {
      if (!in_word) continue;  // a point on no letter is the encoder's error
      Word& w = words.back();
      Letter& l = w.letters.back();
      w.end = i + 1;
      w.pointed = true;
      if (c == 0x05BC) {
        l.dagesh = true;
      } else if (c == 0x05BF) {
        l.rafe = true;
      } else if (c == 0x05C1 || c == 0x05C2) {
        ++l.dots;
      } else if (const Vowel v = VowelOfPoint(c); v != Vowel::kNone) {
        l.vowel = v;
      }
      continue;
    }
    if (in_word && IsMarker(c)) words.back().marked = true;
    in_word = false;
    before = c;
  }
  return words;
}

bool IsFullVowel(Vowel v) {
  return v != Vowel::kNone && v != Vowel::kSheva && v != Vowel::kHatafPatah;
}

// Whether the letter's dagesh is known: an exercise file keeps a dagesh only together with a
// vowel (and the shuruk).
bool DageshKnown(const Letter& l, PointsKnown known) {
  return known == PointsKnown::kAll || l.vowel != Vowel::kNone || (l.ch == kVav && l.dagesh);
}

bool IsShuruk(const Letter& l) {
  return l.ch == kVav && l.dagesh && l.vowel == Vowel::kNone;
}

std::string Name(char32_t letter) {
  return EncodeUtf8(std::u32string(1, letter));
}

// The vowel heard before the last letter is long (o, u, e, i): the letter before carries
// tsere, hiriq, holam or qubuts, or is a holam male or shuruk, or a silent yod after hiriq,
// tsere or segol.
bool LongVowelBeforeLast(const Word& w) {
  const std::size_t n = w.letters.size();
  if (n < 2) return false;
  const Letter& p = w.letters[n - 2];
  if (IsShuruk(p)) return true;
  switch (p.vowel) {
    case Vowel::kTsere:
    case Vowel::kHiriq:
    case Vowel::kHolam:
    case Vowel::kQubuts:
      return true;
    case Vowel::kNone:
      break;
    default:
      return false;
  }
  if (p.ch != kYod || p.dagesh || n < 3) return false;
  const Vowel q = w.letters[n - 3].vowel;
  return q == Vowel::kHiriq || q == Vowel::kTsere || q == Vowel::kSegol;
}

class WordRules {
 public:
  WordRules(std::u32string_view text, int line, PointsKnown known, Diagnostics& diag)
      : text_(text), line_(line), known_(known), diag_(diag) {}

  void Check(const Word& w) {
    where_ = "in " + QuotedText(text_.substr(w.begin, w.end - w.begin)) + ": ";
    FinalForms(w);
    if (!w.pointed) return;
    ShinDots(w);
    InitialDagesh(w);
    PatahGenuvah(w);
    Article(w);
  }

 private:
  void Rule(const std::string& message) { diag_.Rule(line_, where_ + message); }

  // Final forms stand at the end of a word and only there. Abbreviations and words with a
  // geresh keep other customs, and a lone letter may be named as itself. A final pe with
  // dagesh (a loanword's p) may end a word unchanged.
  void FinalForms(const Word& w) {
    const std::size_t n = w.letters.size();
    if (w.marked || n < 2) return;
    static constexpr std::pair<char32_t, char32_t> kForms[] = {
        {kFinalKaf, kKaf}, {kFinalMem, kMem},     {kFinalNun, kNun},
        {kFinalPe, kPe},   {kFinalTsadi, kTsadi},
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
      for (const auto& [final_form, plain] : kForms) {
        if (w.letters[i].ch != final_form) continue;
        Rule("final " + Name(final_form) + " inside a word; write " + Name(plain));
        return;
      }
    }
    const Letter& last = w.letters[n - 1];
    for (const auto& [final_form, plain] : kForms) {
      if (last.ch != plain) continue;
      if (plain == kPe && (!DageshKnown(last, known_) || last.dagesh)) return;
      Rule(Name(plain) + " at the end of a word; write the final form " + Name(final_form));
      return;
    }
  }

  // Every shin carries its dot: shin or sin, not both. An exercise file no longer holds them.
  void ShinDots(const Word& w) {
    if (known_ != PointsKnown::kAll) return;
    for (const Letter& l : w.letters) {
      if (l.ch != kShin || l.dots == 1) continue;
      Rule(l.dots == 0 ? "ש without its shin or sin dot" : "ש with both the shin and the sin dot");
      return;
    }
  }

  // In modern pointing a word that begins with bet, gimel, dalet or tav always takes a dagesh
  // there. Kaf and pe are left to a plain warning: a loanword may begin with kh or f
  // (פָלָאפֶל). A word joined to the one before by a maqaf is left alone.
  void InitialDagesh(const Word& w) {
    if (w.joined || w.marked) return;
    const Letter& first = w.letters.front();
    if (!DageshKnown(first, known_) || first.dagesh || first.rafe) return;
    switch (first.ch) {
      case kBet:
      case kGimel:
      case kDalet:
      case kTav:
        Rule(Name(first.ch) + " at the start of a word takes a dagesh");
        break;
      case kKaf:
      case kPe:
        diag_.Warning(line_, where_ + Name(first.ch) +
                                 " at the start of a word takes a dagesh, unless the word is a "
                                 "loanword said with " +
                                 (first.ch == kKaf ? "kh" : "f"));
        break;
      default:
        break;
    }
  }

  // A final het or ayin, or a he with mappiq, after a long vowel takes a patah (patah genuvah:
  // רוּחַ, יָרֵחַ, גָּבֹהַּ).
  void PatahGenuvah(const Word& w) {
    const Letter& last = w.letters.back();
    const bool guttural =
        last.ch == kHet || last.ch == kAyin ||
        (last.ch == kHe && DageshKnown(last, known_) && last.dagesh);
    if (!guttural || last.vowel == Vowel::kPatah || !LongVowelBeforeLast(w)) return;
    Rule("a final " + Name(last.ch) + (last.ch == kHe ? " with mappiq" : "") +
         " after a long vowel takes a patah (patah genuvah)");
  }

  // The article's vowel, where it is certain. The article is a he at the start of the word
  // (after ו, שֶׁ, מֵ or כְּשֶׁ), or bet, kaf or lamed that swallowed it (after ו). Words that only
  // look alike (הַרְגָּשָׁה, הַאִם, כַּאֲשֶׁר, כַּעַס) have a sheva, a hataf or a patah after the
  // first letter, and those are left alone.
  void Article(const Word& w) {
    const std::vector<Letter>& l = w.letters;
    std::size_t k = 0;
    if (l.size() > 1 && l[0].ch == kVav && (l[0].vowel != Vowel::kNone || IsShuruk(l[0]))) k = 1;
    const std::size_t after_vav = k;
    auto at = [&](std::size_t i, char32_t ch, Vowel v) {
      return i < l.size() && l[i].ch == ch && l[i].vowel == v;
    };
    if (at(k, kShin, Vowel::kSegol) && k + 1 < l.size() && l[k + 1].ch == kHe) {
      k += 1;
    } else if (at(k, kMem, Vowel::kTsere) && k + 1 < l.size() && l[k + 1].ch == kHe) {
      k += 1;
    } else if (at(k, kKaf, Vowel::kSheva) && at(k + 1, kShin, Vowel::kSegol) && k + 2 < l.size() &&
               l[k + 2].ch == kHe) {
      k += 2;
    }
    if (k + 1 >= l.size()) return;
    const Letter& p = l[k];
    const Letter& n = l[k + 1];
    const bool he = p.ch == kHe;
    const bool merged = k == after_vav && (p.ch == kBet || p.ch == kKaf || p.ch == kLamed);
    if (!he && !merged) return;
    const std::string article = Name(p.ch);

    if ((n.ch == kHet || n.ch == kHe || n.ch == kAyin) && n.vowel == Vowel::kQamats &&
        p.vowel == Vowel::kPatah) {
      Rule("before " + Name(n.ch) + " with qamats the article is " + article + " with segol" +
           (n.ch == kHet ? "" : " (or qamats, when that qamats is stressed)"));
      return;
    }
    if (he && n.ch == kHet && n.vowel == Vowel::kQamats && p.vowel == Vowel::kQamats) {
      Rule("before ח with qamats the article is ה with segol");
      return;
    }
    if (p.vowel != Vowel::kPatah) return;
    const bool before_alef_or_resh = n.ch == kAlef || n.ch == kResh;
    if (he && (before_alef_or_resh || n.ch == kAyin) && IsFullVowel(n.vowel) &&
        !IsInterrogativeIm(l, k)) {
      Rule("before " + Name(n.ch) + " the article is ה with qamats");
      return;
    }
    if (merged && before_alef_or_resh && n.vowel == Vowel::kQamats) {
      Rule("before " + Name(n.ch) + " the article is " + article + " with qamats");
      return;
    }
    const bool guttural = n.ch == kAlef || n.ch == kHe || n.ch == kHet || n.ch == kAyin ||
                          n.ch == kResh;
    if (he && !guttural && IsFullVowel(n.vowel) && DageshKnown(n, known_) && !n.dagesh)
      Rule("after the article ה with patah, " + Name(n.ch) + " takes a dagesh");
  }

  // הַאִם ("whether") begins like an article before alef but is not one.
  static bool IsInterrogativeIm(const std::vector<Letter>& l, std::size_t k) {
    return l.size() == k + 3 && l[k + 1].ch == kAlef && l[k + 2].ch == kFinalMem;
  }

  std::u32string_view text_;
  int line_;
  PointsKnown known_;
  Diagnostics& diag_;
  std::string where_;
};

}  // namespace

void CheckPointing(std::u32string_view text, int line, PointsKnown known, Diagnostics& diag) {
  WordRules rules(text, line, known, diag);
  for (const Word& w : SplitWords(text)) rules.Check(w);
}

}  // namespace milim::author
