// Exercise files for the exercise tests, written from readable lines: item screens whose texts
// tell the screens and items apart, the bank's shuffle as the loader will draw it, odd-word-out
// screens whose odd word moves from row to row, and sentence screens with one blank each; and a
// sink that keeps a pupil's records in memory.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exercises/run_record.h"

namespace milim::testing {

// One item screen as it stands in a file.
struct ItemLines {
  std::string base, gbase, fit, gfit;
};
struct BankLines {
  std::string wrd, gwrd;
};
struct ScreenLines {
  ItemLines items[5];
  BankLines distractors[4];
  std::vector<std::string> lines() const;  // the 28 lines
};
// A screen whose texts carry `tag` so that screens and items can be told apart:
// item i has base "<tag>b<i>", answer "<tag>f<i>", distractor d "<tag>d<d>", marks ";".
ScreenLines TaggedScreen(std::string_view tag);

// The bank slot each entry of a screen (answers 1-5, then distractors 1-4) lands in when the
// loading starts from RandSeed = seed: drawn with the run time's generator, then moved on to the
// next free slot upwards, 9 wrapping to 1. Leaves RandSeed changed.
std::array<int, 9> ShuffleSlots(std::int32_t seed);

// The screens' order in a shuffled run of `count` whole screens from RandSeed, as a Fisher-Yates
// shuffle over an array of every screen's number gives it: the place before each step swapped
// with the place drawn for it, the bound's low 16 bits as the generator takes them. Leaves
// RandSeed where those draws leave it.
std::vector<std::uint64_t> WholeShuffle(std::uint64_t count);

// Word k (1..5, in reading order) of row r of an odd-word-out screen: two Hebrew letters, unique
// on the screen.
std::string RowWord(int screen, int r, int k);
// The odd word of row r.
int OddWord(int r);
// The 36 lines of one odd-word-out screen (nine rows, each with its odd word).
std::vector<std::string> OddWordScreen(int screen);
// One screen of five sentences: sentence i has a blank and answer word i; four distractors.
std::vector<std::string> SentenceScreen(int screen);

// A pupil's records kept in memory, in the order the runs ended; Keep answers `failure` (none:
// kept).
struct KeptRecords : RecordSink {
  std::vector<RunRecord> kept;
  std::optional<std::string> failure;
  std::optional<std::string> Keep(const RunRecord& record) override {
    kept.push_back(record);
    return failure;
  }
};

}  // namespace milim::testing
