// SOUNDB's start-up and shutdown, the BLASTER setting, the timer rate and the tick handler.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "sound/sbkit.h"
#include "sound/soundb.h"
#include "sound/voice_driver.h"

namespace milim {

SoundbState SOUNDB;

namespace {
[[maybe_unused]] const bool RESET_REGISTERED = platform::RegisterStateReset([] { SOUNDB = {}; });
}  // namespace

std::uint16_t BlasterPort(const std::string& S) {
  std::uint16_t port = 0x220;
  const int length = static_cast<int>(S.size());
  auto at = [&](int i) { return static_cast<unsigned char>(S[static_cast<std::size_t>(i - 1)]); };
  int i = 1;
  while (i < length) {
    while (at(i) <= ' ' && i < length) ++i;
    if (at(i) == 'A' && i + 3 <= length) {
      const unsigned char d = at(i + 2);
      if (at(i + 1) == '2' && d >= '1' && d <= '6' && at(i + 3) == '0')
        port = static_cast<std::uint16_t>(0x200 + 16 * (d - '0'));
    }
    while (at(i) > ' ' && i < length) ++i;
  }
  return port;
}

void READ_BLASTER() {
  SBKIT.CT_IO_ADDX = BlasterPort(platform::GetEnv("BLASTER"));
}

void SET_TIMER0(double T) {
  platform::InterruptsOff off;
  long d = 0;
  if (T > 1.0) d = std::clamp(std::lround(platform::PIT_HZ / (T * 18.2067597467103)), 1L, 65535L);
  platform::Outp(0x43, 0x36);
  platform::Outp(0x40, static_cast<std::uint8_t>(d & 0xFF));
  platform::Outp(0x40, static_cast<std::uint8_t>((d >> 8) & 0xFF));
  SOUNDB.TEMP = T;
}

void TIMER_INTERRUPT() {
  if (SOUNDB.MUSIC_ON) MUSICAL_TIMER();
  if (auto old = SOUNDB.OLD_TIMER_VECTOR) old();
}

namespace {

// The voice driver must be entered at offset 0 of a paragraph: its code is moved down to the
// paragraph boundary at or below its start (up to 15 bytes, over overlapping memory).
std::uint8_t* AlignVoiceDriver() {
  std::uint8_t* code = sound::CtVoiceDriverCode();
  const std::uintptr_t misalign = reinterpret_cast<std::uintptr_t>(code) % 16;
  std::uint8_t* entry = code - misalign;
  if (misalign != 0) std::memmove(entry, code, sound::CTVOICE_CODE_BYTES);
  return entry;
}

}  // namespace

void SoundbStartup() {
  auto& s = SOUNDB;
  READ_BLASTER();
  s.CARD_STATUS = SBC_CHECK_CARD();
  s.VOICE_PRESENT = false;

  if ((s.CARD_STATUS & CARD_DSP) && SBC_SCAN_INT() != 0) {
    SBKIT.VOICE_DRV = AlignVoiceDriver();
    if (CTVM_INIT() == 0) {
      CTVM_SPEAKER(0);
      s.VOICE_PRESENT = true;
    }
  }

  if (s.CARD_STATUS == 0) {
    s.FM_PRESENT = false;
  } else {
    s.FM_PRESENT = (s.CARD_STATUS & CARD_FM) != 0;
    for (int tries = 0; tries <= 64 && !s.FM_PRESENT; ++tries) {
      platform::Delay(10);
      s.FM_PRESENT = (SBC_CHECK_CARD() & CARD_FM) != 0;
    }
  }

  if (s.FM_PRESENT) {
    SBFD_INIT();
    SBFD_INSTRUMENT(&INSTRUMENT_BANK[0][0]);
  }

  s.SAVED_EXIT = platform::ExitProc;
  platform::ExitProc = SOUND_EXIT;
  s.OLD_TIMER_VECTOR = platform::GetIntVec(0x1C);
  s.MUSIC_ON = false;
  SET_TIMER0(0);
  platform::SetIntVec(0x1C, TIMER_INTERRUPT);
}

void SOUND_EXIT() {
  auto& s = SOUNDB;
  platform::InterruptsOff off;
  platform::ExitProc = s.SAVED_EXIT;
  platform::SetIntVec(0x1C, s.OLD_TIMER_VECTOR);
  if (s.MUSIC_ON) SWITCH_SOUND_OFF();
  if (s.FM_PRESENT) {
    SBFD_MUSIC_OFF();
    SBFD_RESET();
  }
  SET_TIMER0(0);
  if (s.FM_PRESENT) SBC_DSP_RESET();
  if (s.VOICE_PRESENT) CTVM_TERMINATE();
  // The exit chain goes on with the handlers registered before; the program ends with code 0
  // whatever code or error brought it here.
  platform::ExitCode = 0;
}

}  // namespace milim
