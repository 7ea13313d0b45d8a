// The voice driver stand-in: its code block and its four functions.
#include "sound/voice_driver.h"

#include <array>
#include <cstring>

#include "platform/platform.h"

namespace milim::sound {

namespace {

// The driver's code begins with its name, as the real one does; the rest is its working space.
constexpr char kSignature[] = "CT-VOICE";
constexpr std::size_t kLinkOffset = 16 + 7;  // 7 bytes past a paragraph boundary

using DriverMemory = std::array<std::uint8_t, kLinkOffset + CTVOICE_CODE_BYTES + 16>;

constexpr DriverMemory LinkedMemory() {
  DriverMemory m{};
  for (std::size_t i = 0; i + 1 < sizeof kSignature; ++i)
    m[kLinkOffset + i] = static_cast<std::uint8_t>(kSignature[i]);
  return m;
}

alignas(16) DriverMemory g_memory = LinkedMemory();
std::uint16_t* g_status = nullptr;

bool HoldsDriver(const std::uint8_t* entry) {
  return entry != nullptr && std::memcmp(entry, kSignature, sizeof kSignature - 1) == 0 &&
         reinterpret_cast<std::uintptr_t>(entry) % 16 == 0;
}

// Resets the DSP: 0 when it answered with AAh.
std::uint16_t ResetDsp(std::uint16_t base) {
  platform::Outp(static_cast<std::uint16_t>(base + 6), 1);
  for (int i = 0; i < 4; ++i) platform::Inp(static_cast<std::uint16_t>(base + 6));
  platform::Outp(static_cast<std::uint16_t>(base + 6), 0);
  for (int i = 0; i < 100; ++i) {
    if (platform::Inp(static_cast<std::uint16_t>(base + 0x0E)) & 0x80)
      return platform::Inp(static_cast<std::uint16_t>(base + 0x0A)) == 0xAA ? 0 : 1;
  }
  return 1;
}

void DspWrite(std::uint16_t base, std::uint8_t value) {
  for (int i = 0; i < 100 && (platform::Inp(static_cast<std::uint16_t>(base + 0x0C)) & 0x80); ++i) {
  }
  platform::Outp(static_cast<std::uint16_t>(base + 0x0C), value);
}

}  // namespace

std::uint8_t* CtVoiceDriverCode() {
  return g_memory.data() + kLinkOffset;
}

void ResetCtVoiceDriver() {
  g_memory = LinkedMemory();
  g_status = nullptr;
}

namespace {
[[maybe_unused]] const bool RESET_REGISTERED = platform::RegisterStateReset(ResetCtVoiceDriver);
}  // namespace

std::uint16_t CallCtVoiceDriver(const std::uint8_t* entry, std::uint16_t bx, std::uint16_t ax,
                                std::uint16_t* es_di) {
  if (!HoldsDriver(entry)) return 0xFFFF;
  const std::uint16_t base = CTVOICE_DEFAULT_PORT;
  switch (bx) {
    case 3:  // initialise: 0 when the DSP answers, 1 (card failure) when not
      return ResetDsp(base);
    case 4:  // card speaker off (0) or on (1)
      DspWrite(base, ax ? 0xD1 : 0xD3);
      return 0;
    case 5:  // address of the caller's status word; nothing plays, so it reads 0
      g_status = es_di;
      if (g_status) *g_status = 0;
      return 0;
    case 9:  // terminate: speaker off, status word forgotten
      DspWrite(base, 0xD3);
      g_status = nullptr;
      return 0;
    default:
      return 0xFFFF;
  }
}

}  // namespace milim::sound
