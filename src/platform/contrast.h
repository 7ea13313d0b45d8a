// The high-contrast view: the colours shown brightened so that text and marks stand out from
// the dark backgrounds they are drawn on. Only what is shown changes; the frame buffer and the
// colour registers that the program reads back stay as they are. Any backend shows
// ShownColours() in place of the colour registers.
#pragma once

#include <array>
#include <cstdint>

namespace milim::platform {

// 256 colours, red, green and blue each, 0..63 as in the colour registers.
using Palette = std::array<std::uint8_t, 768>;

// The high-contrast palette of `dac` (768 register values). Each colour keeps its hue and as much
// of its chroma as fits; its lightness (CIE L*) is raised: dark colours (the backgrounds, at L*
// 12 or less) stay, every colour from L* 25 up is lifted to L* 57 or more in the order of their
// lightness, and the ones between are ramped. A colour of L* 25 or more thus reaches at least
// 4.5:1 of contrast against any colour of L* 12 or less.
Palette HighContrastPalette(const std::uint8_t* dac);

// Whether the backends show the high-contrast palette (off at the start).
void SetHighContrast(bool on);
bool HighContrast();
// The colours to show now: the colour registers, or their high-contrast palette.
const std::uint8_t* ShownColours();

}  // namespace milim::platform
