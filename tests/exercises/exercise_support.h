// Shared pieces of the exercise tests: a machine in the start-up's drawing state, a backend that
// answers the program's waits for input from a list of steps, exercise files written from
// readable lines, and checks of text cells in the frame buffer.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/rt_types.h"
#include "platform/scan_codes.h"

namespace milim::test {

// Thrown when the program waits for a key and the test has none left to give.
struct NoMoreInput {};

// Answers each look for input with the next step; counts the looks and records the delays. A
// look with no step left finds no key; many of them in a row mean the program waits for a key
// the test does not give, which ends the test with NoMoreInput.
class StepBackend : public platform::Backend {
 public:
  using Step = std::function<void()>;
  void OnInputPoll(bool idle) override;
  void OnDelay(std::uint32_t ms) override;
  std::uint64_t NowNs() const override { return now_ns_; }
  bool AudioDevicePresent() const override { return false; }

  std::deque<Step> steps;
  // Called at each delay, before the clock moves on (to look at the screen meanwhile).
  std::function<void(std::uint32_t)> on_delay;
  std::vector<std::uint32_t> delays;
  int polls = 0;

 private:
  int empty_polls_ = 0;
  std::uint64_t now_ns_ = 0;
};

// Resets the machine and every module the exercises touch, installs a fresh StepBackend and
// sets the graphics mode, palette and text placement of the start-up.
StepBackend& FreshMachine();

// Steps: put a key into the keyboard buffer (an extended key as 0 and its scan code).
StepBackend::Step Key(std::uint8_t ascii, std::uint8_t scan = 0);
StepBackend::Step ExtendedKey(std::uint8_t scan);
inline constexpr std::uint8_t SCAN_UP = platform::keys::UP.scan,
                              SCAN_DOWN = platform::keys::DOWN.scan,
                              SCAN_LEFT = platform::keys::LEFT.scan,
                              SCAN_RIGHT = platform::keys::RIGHT.scan,
                              SCAN_PGDN = platform::keys::PGDN.scan;

// A data directory of its own for the running test, made empty, and set as the program's.
std::filesystem::path FreshDataDir();
// Writes `lines` joined by CR LF, with a final CR LF when `final_break`.
void WriteLines(const std::filesystem::path& file, const std::vector<std::string>& lines,
                bool final_break = true);
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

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

// Checks of a screen: `frame` is 64000 bytes, row by row; null means the live frame buffer.
// The byte at (x, y).
std::uint8_t Pixel(int x, int y, const std::uint8_t* frame = nullptr);
// Whether `text`, placed by its right end x and top row y, shows in the Hebrew font: ink pixels
// in `ink`, the rest of each cell in the background colour 1.
bool TextShown(int x, int y, std::string_view text, std::uint8_t ink,
               const std::uint8_t* frame = nullptr);
// The pixels of colour `colour` inside the rectangle, as (x, y) pairs in reading order.
std::vector<std::pair<int, int>> PixelsOf(std::uint8_t colour, int x0, int y0, int x1, int y1,
                                          const std::uint8_t* frame = nullptr);

}  // namespace milim::test
