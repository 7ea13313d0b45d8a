// The digitised-voice driver as the program carries it: a block of driver code linked into the
// program, entered by a far call to offset 0 of its paragraph with the function in BX and the
// result in AX. This stand-in knows functions 3 (initialise), 4 (card speaker), 5 (status word
// address) and 9 (terminate); it drives the card's DSP at its own default port 220h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace milim::sound {

inline constexpr std::uint16_t CTVOICE_DEFAULT_PORT = 0x220;
inline constexpr std::size_t CTVOICE_CODE_BYTES = 48;

// Where the driver's code lies as linked: not on a paragraph boundary, with free bytes below it.
std::uint8_t* CtVoiceDriverCode();
// Puts the driver's code back where it was linked, as at program load (for tests).
void ResetCtVoiceDriver();

// The far call. `entry` is the driver's address (segment:0); `es_di` stands in for ES:DI.
// An entry that does not hold the driver's code at offset 0 answers FFFFh.
std::uint16_t CallCtVoiceDriver(const std::uint8_t* entry, std::uint16_t bx, std::uint16_t ax,
                                std::uint16_t* es_di = nullptr);

}  // namespace milim::sound
