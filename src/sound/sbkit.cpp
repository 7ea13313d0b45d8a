// The card kit: detection of the FM chip and the DSP, the test interrupt, and the FM engine on
// the chip at base+8/base+9, all through the machine's ports.
#include "sound/sbkit.h"

#include "platform/platform.h"
#include "sound/fm_engine.h"
#include "sound/voice_driver.h"

namespace milim {

SbKitState SBKIT;

namespace {

using platform::Inp;
using platform::Outp;

// The instrument bank handed to SBFD_INSTRUMENT holds programs 0..42.
constexpr int kBankRecords = 43;

// The base is read from SBKIT at every access, so a changed CT_IO_ADDX takes effect at once.
std::uint16_t Port(int offset) {
  return static_cast<std::uint16_t>(SBKIT.CT_IO_ADDX + offset);
}

// The register number must go out first, since the data port writes to whichever register was last
// selected.
void FmWrite(std::uint8_t reg, std::uint8_t value) {
  Outp(Port(8), reg);
  Outp(Port(9), value);
}

class KitRegisterPort : public sound::OplRegisterPort {
 public:
  void WriteRegister(std::uint8_t reg, std::uint8_t value) override { FmWrite(reg, value); }
};

// The line found by the test interrupt.
volatile std::uint16_t g_irq_seen = 0;
void Irq2() {
  g_irq_seen = 2;
}
void Irq3() {
  g_irq_seen = 3;
}
void Irq5() {
  g_irq_seen = 5;
}
void Irq7() {
  g_irq_seen = 7;
}

class CardKitImpl : public SoundKit {
 public:
  std::uint16_t SBC_CHECK_CARD() override {
    // The two tests are independent: 6 means both parts answered, 0 neither.
    std::uint16_t status = 0;
    if (FmAnswers()) status |= CARD_FM;
    if (SBC_DSP_RESET() == 0) status |= CARD_DSP;
    return status;
  }

  std::uint16_t SBC_SCAN_INT() override {
    struct Line {
      std::uint16_t irq;
      std::uint8_t vector;
      platform::InterruptHandler probe;
    };
    static constexpr Line kLines[] = {
        {2, 0x0A, Irq2}, {3, 0x0B, Irq3}, {5, 0x0D, Irq5}, {7, 0x0F, Irq7}};
    platform::InterruptHandler saved[4];
    for (int i = 0; i < 4; ++i) {
      saved[i] = platform::GetIntVec(kLines[i].vector);
      platform::SetIntVec(kLines[i].vector, kLines[i].probe);
    }
    g_irq_seen = 0;
    DspWrite(0xF2);  // the DSP raises its interrupt line once
    // The wait ends at the first probe that fires or after 1000 reads. If none fires the result is
    // 0 and CT_INT_NUM keeps its earlier value.
    for (int i = 0; i < 1000 && g_irq_seen == 0; ++i) Inp(Port(0x0E));
    Inp(Port(0x0E));  // acknowledge
    for (int i = 0; i < 4; ++i) platform::SetIntVec(kLines[i].vector, saved[i]);
    const std::uint16_t line = g_irq_seen;
    if (line != 0) SBKIT.CT_INT_NUM = line;
    return line;
  }

  std::uint16_t SBC_DSP_RESET() override {
    Outp(Port(6), 1);
    for (int i = 0; i < 4; ++i) Inp(Port(6));  // hold the reset for about 3 microseconds
    Outp(Port(6), 0);
    for (int i = 0; i < 100; ++i) {
      // Bit 7 says a byte is waiting. Only the first one is examined: AAh returns 0 for success,
      // while another value or a timeout returns 1.
      if (Inp(Port(0x0E)) & 0x80) return Inp(Port(0x0A)) == 0xAA ? 0 : 1;
    }
    return 1;
  }

  void SBFD_INIT() override {
    // An interrupt that played a note between FmWrite's two port writes would select another
    // register and misdirect the data. This guard, repeated in the other engine calls, also keeps
    // the engine's voice table consistent.
    platform::InterruptsOff off;
    engine_.Init();
  }
  void SBFD_INSTRUMENT(const std::uint8_t* bank) override {
    platform::InterruptsOff off;
    engine_.SetInstrumentBank(bank, kBankRecords);
  }
  void SBFD_PROGRAM_CHANGE(std::uint8_t channel, std::uint8_t program) override {
    platform::InterruptsOff off;
    engine_.ProgramChange(channel, program);
  }
  void SBFD_NOTE_ON(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity) override {
    platform::InterruptsOff off;
    engine_.NoteOn(channel, note, velocity);
  }
  void SBFD_NOTE_OFF(std::uint8_t channel, std::uint8_t note, std::uint8_t) override {
    platform::InterruptsOff off;
    engine_.NoteOff(channel, note);
  }
  void SBFD_MUSIC_OFF() override {
    platform::InterruptsOff off;
    engine_.MusicOff();
  }
  void SBFD_RESET() override {
    platform::InterruptsOff off;
    engine_.Init();
  }

  std::uint16_t CTVM_INIT() override {
    const std::uint16_t result = sound::CallCtVoiceDriver(SBKIT.VOICE_DRV, 3, 0);
    // The driver is handed the address of CT_VOICE_STATUS; the value returned to the caller comes
    // from the first call.
    sound::CallCtVoiceDriver(SBKIT.VOICE_DRV, 5, 0, &SBKIT.CT_VOICE_STATUS);
    return result;
  }
  void CTVM_SPEAKER(std::uint16_t on) override { sound::CallCtVoiceDriver(SBKIT.VOICE_DRV, 4, on); }
  void CTVM_TERMINATE() override { sound::CallCtVoiceDriver(SBKIT.VOICE_DRV, 9, 0); }

 private:
  // The timer test: with both timers stopped the flags read clear; timer 1 started at FFh
  // overflows after 80 microseconds and raises bits 7 and 6.
  bool FmAnswers() {
    FmWrite(0x04, 0x60);
    FmWrite(0x04, 0x80);
    const std::uint8_t before = Inp(Port(8));
    FmWrite(0x02, 0xFF);
    // 21h starts timer 1 and masks timer 2. With the preset at FFh the period is (256 - 255) * 80
    // = 80 microseconds, which the 100 reads outlast.
    FmWrite(0x04, 0x21);
    for (int i = 0; i < 100; ++i) Inp(Port(8));  // about 100 microseconds
    const std::uint8_t after = Inp(Port(8));
    FmWrite(0x04, 0x60);
    FmWrite(0x04, 0x80);
    // Masking with E0h drops the low bits, which an OPL2 does not read as zero: 06h then C6h
    // passes. A port that reads FFh fails the first half.
    return (before & 0xE0) == 0x00 && (after & 0xE0) == 0xC0;
  }

  void DspWrite(std::uint8_t value) {
    // Bit 7 set means the DSP is busy; after 100 busy reads the byte is written regardless.
    for (int i = 0; i < 100 && (Inp(Port(0x0C)) & 0x80); ++i) {
    }
    Outp(Port(0x0C), value);
  }

  // The engine keeps a reference to port_, so port_ is declared first and lives as long as the
  // engine.
  KitRegisterPort port_;
  sound::FmEngine engine_{port_};
};

CardKitImpl g_card_kit;
SoundKit* g_kit = nullptr;

[[maybe_unused]] const bool RESET_REGISTERED = platform::RegisterStateReset([] {
  SBKIT = {};
  g_kit = nullptr;
});

}  // namespace

SoundKit& CardKit() {
  return g_card_kit;
}
// Only the pointer is kept, so the caller's kit must outlive its use here.
void SetSoundKit(SoundKit* kit) {
  g_kit = kit;
}
SoundKit& CurrentSoundKit() {
  return g_kit ? *g_kit : g_card_kit;
}

}  // namespace milim
