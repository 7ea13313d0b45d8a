/*
 * Builds exercise screens in memory as lists of file lines, and predicts the orders that seeded
 * shuffles will give. Screens put each text before its mark line, with items ahead of distractors.
 * The shuffle helpers draw from the platform's shared generator, so their results depend on
 * RandSeed and on how many draws came before.
 */
#include "exercise_fixtures.h"

#include <numeric>
#include <utility>

#include "platform/platform.h"

namespace milim::testing {

std::vector<std::string> ScreenLines::lines() const {
  std::vector<std::string> out;
  for (const auto& item : items)
    out.insert(out.end(), {item.base, item.gbase, item.fit, item.gfit});
  for (const auto& d : distractors) out.insert(out.end(), {d.wrd, d.gwrd});
  return out;
}

ScreenLines TaggedScreen(std::string_view tag) {
  ScreenLines s;
  const std::string t(tag);
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i + 1);
    s.items[i] = {t + "b" + n, ";", t + "f" + n, ";"};
  }
  for (int d = 0; d < 4; ++d) s.distractors[d] = {t + "d" + std::to_string(d + 1), ";"};
  return s;
}

std::array<int, 9> ShuffleSlots(std::int32_t seed) {
  platform::RandSeed = seed;
  std::array<bool, 10> taken{};
  std::array<int, 9> slots{};
  for (auto& slot : slots) {
    // Random(9) yields 0 to 8, hence the 1. If 9 is drawn but taken, 9 % 9 + 1 tries slot 1 next.
    int s = 1 + platform::Random(9);
    while (taken[static_cast<std::size_t>(s)]) s = s % 9 + 1;
    taken[static_cast<std::size_t>(s)] = true;
    slot = s;
  }
  return slots;
}

std::vector<std::uint64_t> WholeShuffle(std::uint64_t count) {
  std::vector<std::uint64_t> screens(count);
  std::iota(screens.begin(), screens.end(), 0);
  for (std::uint64_t step = count; step > 1; --step)
    std::swap(screens[step - 1], screens[platform::Random(static_cast<std::uint16_t>(step))]);
  return screens;
}

// The second letter encodes screen and row: screen 2, row 1 gives 0x80 + 9 + 1 = 0x8A, just after
// screen 1's last, 0x89.
std::string RowWord(int screen, int r, int k) {
  return {static_cast<char>(0x80 + k), static_cast<char>(0x80 + 9 * (screen - 1) + r)};
}

int OddWord(int r) {
  // Rows 1 to 5 give words 1 to 5; row 6 starts again at 1.
  return (r - 1) % 5 + 1;
}

std::vector<std::string> OddWordScreen(int screen) {
  std::vector<std::string> lines;
  for (int r = 1; r <= 9; ++r) {
    std::string text;  // stored in display order: word 1 is the rightmost
    for (int k = 5; k >= 1; --k) text += RowWord(screen, r, k) + (k > 1 ? " " : "");
    lines.insert(lines.end(), {text, ";", RowWord(screen, r, OddWord(r)), ";"});
  }
  return lines;
}

std::vector<std::string> SentenceScreen(int screen) {
  std::vector<std::string> lines;
  auto word = [&](int i) {
    return std::string{static_cast<char>(0x80 + i), static_cast<char>(0x80 + 10 * screen)};
  };
  for (int i = 1; i <= 5; ++i) {
    std::string sentence = word(i) + " ____ " + std::string(3, static_cast<char>(0x90 + screen));
    lines.insert(lines.end(), {sentence, ";", word(i), ";"});
  }
  // Numbering from 6 keeps distractors distinct from the answers, words 1 to 5.
  for (int d = 6; d <= 9; ++d) lines.insert(lines.end(), {word(d), ";"});
  return lines;
}

}  // namespace milim::testing
