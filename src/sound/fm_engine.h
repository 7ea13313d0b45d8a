// The kit's FM engine: sixteen MIDI-style channels played on the nine melodic voices of an OPL2,
// driven only through the chip's register ports.
#pragma once

#include <array>
#include <cstdint>

namespace milim::sound {

// Where the engine's register writes go: the chip's address and data ports.
class OplRegisterPort {
 public:
  virtual ~OplRegisterPort() = default;
  virtual void WriteRegister(std::uint8_t reg, std::uint8_t value) = 0;
};

inline constexpr int FM_CHANNELS = 16;
inline constexpr int FM_VOICES = 9;
inline constexpr int INSTRUMENT_BYTES = 16;

// F-number and block that sound MIDI note n (69 = 440 Hz) on a chip clocked at 49716 Hz.
struct FNumber {
  std::uint16_t fnum = 0;  // 0..1023
  std::uint8_t block = 0;  // 0..7
};
FNumber NoteFNumber(int note);
// The frequency the chip makes of an F-number and block.
double FNumberHz(FNumber f);
// The carrier's output attenuation (0..63, 0.75 dB steps) for a note of this velocity (1..127)
// on an instrument whose own attenuation is `level`.
std::uint8_t VelocityAttenuation(std::uint8_t level, std::uint8_t velocity);

class FmEngine {
 public:
  explicit FmEngine(OplRegisterPort& port) : port_(port) {}

  // Chip registers cleared, waveform selection enabled, every voice free, programs 0.
  void Init();
  // The bank of 16-byte instrument records; `count` records may be selected.
  void SetInstrumentBank(const std::uint8_t* bank, int count);
  void ProgramChange(std::uint8_t channel, std::uint8_t program);
  void NoteOn(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity);
  void NoteOff(std::uint8_t channel, std::uint8_t note);
  // Every voice stops at once (no release tail).
  void MusicOff();

  // For tests: which voice plays (channel, note), -1 for none.
  int VoiceOf(std::uint8_t channel, std::uint8_t note) const;
  int SoundingVoices() const;

 private:
  struct Voice {
    bool sounding = false;
    std::uint8_t channel = 0;
    std::uint8_t note = 0;
    int loaded_program = -1;  // instrument now in the voice's operator registers
    std::uint64_t stamp = 0;  // when it last started or stopped: the oldest is chosen first
    std::uint8_t b0 = 0;      // register B0 without the key-on bit
  };

  int ChooseVoice();
  void LoadInstrument(int v, int program);
  void KeyOff(int v);

  OplRegisterPort& port_;
  const std::uint8_t* bank_ = nullptr;
  int bank_count_ = 0;
  std::array<std::uint8_t, FM_CHANNELS> program_{};
  std::array<Voice, FM_VOICES> voices_{};
  std::uint64_t clock_ = 0;
};

}  // namespace milim::sound
