// The machine's state behind platform.h, one instance, reset as a whole between tests.
#pragma once

#include <array>
#include <cstdint>

#include "platform/platform.h"

namespace milim::platform {

struct VideoState {
  std::array<std::uint8_t, FRAME_BYTES> frame{};
  std::array<std::uint8_t, 768> dac{};
  std::uint8_t mode = MODE_TEXT_CO80;
  std::uint8_t start_mode = MODE_TEXT_CO80;
  bool default_palette_loading = true;
  bool vga_present = true;
  // Not the card's: whether the backends show the high-contrast palette (contrast.h).
  bool high_contrast = false;
  // Not the card's either: whether the exercises draw every point (points_view.h).
  bool full_points = false;
  // The console's text cursor (40x25 cells of 8x8 in mode 13h).
  int cursor_col = 0;
  int cursor_row = 0;
};

struct HeapState {
  std::uint32_t size = DEFAULT_HEAP_BYTES;
  std::uint32_t used = 0;
};

inline constexpr int KEY_BUFFER_SLOTS = 15;

struct KeyboardState {
  struct Key {
    std::uint8_t ascii = 0, scan = 0;
  };
  std::array<Key, KEY_BUFFER_SLOTS> keys{};
  int head = 0;
  int count = 0;
  int pending_scan = -1;  // second code of an extended key already half read
  // A Delay ran since the last look that found no key: that look's successor is not idle.
  bool delayed_since_look = false;
};

struct MouseDriverState {
  bool present = false;
  MouseHandler handler = nullptr;
  std::uint16_t event_mask = 0;
  std::uint16_t threshold = 64;
  std::uint16_t buttons = 0;
  int x = 320, y = 100;                   // driver coordinates, 0..639 and 0..199
  int x_frac = 0, y_frac = 0;             // mickeys not yet turned into a position step
  std::int32_t count_x = 0, count_y = 0;  // function 0Bh counters
  std::int16_t last_dx = 0, last_dy = 0;
  // Buttons whose press was reported after the program's last look for input ended: the
  // program has not read the state since, so their release is held back.
  std::uint16_t unread_presses = 0;
  std::uint16_t held_releases = 0;  // releases not reported yet
};

// The program's looks for input, around the backend's delivery of events. A press stays
// reported until the program has read the state once after it: a release that follows it
// before then waits for the next look.
void MouseLookBegins();
void MouseLookEnds();

// The vectors found at power-on: Ctrl-Break ends the program, the user tick does nothing.
void DefaultBreakHandler();
void DefaultTickHandler();

struct Machine {
  Machine() {
    vectors[0x1B] = DefaultBreakHandler;
    vectors[0x1C] = DefaultTickHandler;
  }
  VideoState video;
  HeapState heap;
  KeyboardState keyboard;
  MouseDriverState mouse;
  // Not the driver's: whether the backends give the pointer's absolute place (platform.h).
  bool absolute_pointer = false;
  InterruptHandler vectors[256]{};
};

Machine& machine();

// Power-on resets of the parts that keep their state in their own files.
void ResetPorts();
void ResetFiles();
void ResetClock();

// The DOS clock: time of day at the start of the run, in hundredths of a second.
void SetStartTimeOfDay(std::uint32_t hundredths);

// SIGINT, SIGTERM and SIGHUP are noted by their handlers; CheckTermination (the next look or
// delay) then ends the program with 128 + the signal's number.
void InstallTerminationSignals();
bool TerminationPending();
void CheckTermination();
void ResetTermination();

// The interrupt lock as this thread holds it: its depth, and giving it all back (the program's
// top level does so when it ends with the lock still held).
int InterruptDepth();
void ReleaseInterrupts();

// For the headless backend: keeps the clock in step when the main flow touches a port.
inline constexpr std::uint32_t PORT_ACCESS_NS = 1000;

}  // namespace milim::platform
