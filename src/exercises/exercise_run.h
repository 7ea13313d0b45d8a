// The run of an exercise, the same for every kind: the level menu, screen after screen from its
// data file, each played by its keys until it is done, PgDn or Esc, then the results. What the
// kinds' runs do differently is in the hooks of their layout's ExerciseRun.
#pragma once

#include <cstdint>

#include "kinds/exercise_kinds.h"

namespace milim {

struct ExerciseRun {
  // Before the level menu, or nothing.
  void (*before_level)(const kinds::ExerciseKind& kind);
  // Once the data file is open, before its first screen, or nothing.
  void (*after_open)();
  // Loads the next screen onto the cleared screen and draws it, its cursors in their places.
  void (*show_screen)();
  // The arrows and Enter; PgDn (the next screen) and Esc (the end of the run) are the loop's.
  void (*up)();
  void (*down)();
  void (*left)();
  void (*right)();
  void (*enter)();
  // Clears MORE once every entry of the screen is done.
  void (*end_test)(bool& MORE);
  // The end test also before the first key, not only after each key.
  bool end_test_first;
  // After each screen, however it ended: the intermission, after a pause of `pause_ms`.
  bool intermission;
  std::uint32_t pause_ms;
  // After the results and the file's close, or nothing.
  void (*after_run)();
  // The classroom mode's tap at pixel (x, y) of the screen: moves the cursors as the arrows
  // would and returns the key it stands for then (ENTER to answer, KEY_PGDN, ESC), or 0.
  std::uint8_t (*tap)(std::int16_t x, std::int16_t y);
};

// Each layout's run, beside its screen: DOTEST's, OUTWORD's, COMPSENTENCES'.
extern const ExerciseRun kMatchingRun;
extern const ExerciseRun kOddWordOutRun;
extern const ExerciseRun kSentenceRun;
const ExerciseRun& RunOf(kinds::Layout layout);

// One run of `kind`, from its level menu to its results. When its file cannot be opened, the
// missing-file screen is the whole run: nothing is counted and the menu comes back.
void RunExercise(const kinds::ExerciseKind& kind);

// The keys the exercise screens act on. An arrow or PgDn arrives as 0 and its scan code; the 0 is
// dropped like any other key, so the capital letters with the same codes act the same.
inline constexpr std::uint8_t KEY_UP = 'H';     // 72
inline constexpr std::uint8_t KEY_LEFT = 'K';   // 75
inline constexpr std::uint8_t KEY_RIGHT = 'M';  // 77
inline constexpr std::uint8_t KEY_DOWN = 'P';   // 80
inline constexpr std::uint8_t KEY_PGDN = 'Q';   // 81
// Whether the exercise screens act on `key`: Enter, Esc, H, K, M, P, Q.
bool IsCommandKey(std::uint8_t key);
// Reads keys until one the screens act on arrives; every other code is dropped.
std::uint8_t ReadCommandKey();

}  // namespace milim
