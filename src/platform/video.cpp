// Video BIOS stand-in: mode switch, colour registers and the frame buffer.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/machine.h"
#include "platform/platform.h"

namespace milim::platform {

// Holds the emulated display's state in machine().video and gives the BIOS-style calls access to
// it. FrameBuffer and DacRegisters return pointers straight into that state, so a mode switch
// clears the picture under a pointer already held.
std::uint8_t* FrameBuffer() {
  return machine().video.frame.data();
}

void BiosSetVideoMode(std::uint8_t mode) {
  auto& v = machine().video;
  v.mode = mode;
  v.frame.fill(0);
  v.cursor_col = 0;
  v.cursor_row = 0;
  // With loading off, the colours set before the mode switch survive it.
  if (v.default_palette_loading) {
    // The BIOS colours of mode 13h start with the 16 EGA colours; the rest stay black here.
    static constexpr std::uint8_t kEga[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    // Each colour takes three bytes with components from 0 to 63, so colour 6 starts at byte 18.
    v.dac.fill(0);
    for (int i = 0; i < 16; ++i) std::memcpy(&v.dac[static_cast<std::size_t>(3 * i)], kEga[i], 3);
  }
}

std::uint8_t BiosVideoMode() {
  return machine().video.mode;
}

std::uint8_t BiosReadDisplayCombination() {
  return machine().video.vga_present ? 0x1A : 0x00;
}

void BiosSetDacBlock(int first, int count, const std::uint8_t* rgb) {
  auto& dac = machine().video.dac;
  first = std::clamp(first, 0, 256);
  // Keeps the copy inside the 256 colours: first 250 with count 10 copies 6 colours, and first 256
  // copies none.
  count = std::clamp(count, 0, 256 - first);
  std::memcpy(dac.data() + 3 * first, rgb, static_cast<std::size_t>(3 * count));
}

void BiosSetDefaultPaletteLoading(bool enable) {
  machine().video.default_palette_loading = enable;
}

const std::uint8_t* DacRegisters() {
  return machine().video.dac.data();
}

std::uint8_t ConsoleLastMode() {
  return machine().video.start_mode;
}

void ConsoleTextMode(std::uint8_t mode) {
  BiosSetVideoMode(mode);
}

}  // namespace milim::platform
