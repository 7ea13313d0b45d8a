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
};

struct HeapState {
  std::uint32_t size = DEFAULT_HEAP_BYTES;
  std::uint32_t used = 0;
};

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
  InterruptHandler vectors[256]{};
};

Machine& machine();

}  // namespace milim::platform
