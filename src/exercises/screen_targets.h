// Where a tap lands on an exercise screen in the classroom mode: each word is a target of its
// cells as drawn and a margin round them (its vowel points included), each framed button of the
// foot is one of its frame. A tap acts as the keys would, through the same cursor routines and
// answer checks: the run's `tap` hooks.
#pragma once

#include <cstdint>

namespace milim {

// Word pairs, opposites, synonyms: an item (its word, its number or its blank) gets the item
// cursor; a bank word gets the bank cursor and answers with it.
std::uint8_t MatchingTap(std::int16_t x, std::int16_t y);
// Sentence completion: a sentence is chosen; a bank word answers it, as above.
std::uint8_t SentenceTap(std::int16_t x, std::int16_t y);
// Odd word out: a word of a row gets the cursor and answers that row with it.
std::uint8_t OddWordTap(std::int16_t x, std::int16_t y);

}  // namespace milim
