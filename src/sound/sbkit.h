// The Sound Blaster kit: card detection, the FM engine's channel operations and the wrappers of
// the digitised-voice driver. The start-up and the melody player call the free functions below;
// they go to the current kit, which is the card kit unless a test puts a double in its place.
#pragma once

#include <cstdint>

namespace milim {

// The kit's settings. (The kit's own names carry a leading underscore, which C++ reserves.)
struct SbKitState {
  std::uint16_t CT_IO_ADDX = 0x220;   // card base port
  std::uint16_t CT_INT_NUM = 7;       // card interrupt line
  std::uint8_t* VOICE_DRV = nullptr;  // the voice driver's entry, segment:0
  std::uint16_t CT_VOICE_STATUS = 0;  // the voice driver's status word
};
extern SbKitState SBKIT;

inline constexpr std::uint16_t CARD_FM = 2;   // SBC_CHECK_CARD: FM chip answers at base+8
inline constexpr std::uint16_t CARD_DSP = 4;  // SBC_CHECK_CARD: voice DSP answers

class SoundKit {
 public:
  virtual ~SoundKit() = default;
  virtual std::uint16_t SBC_CHECK_CARD() = 0;
  virtual std::uint16_t SBC_SCAN_INT() = 0;
  virtual std::uint16_t SBC_DSP_RESET() = 0;
  virtual void SBFD_INIT() = 0;
  virtual void SBFD_INSTRUMENT(const std::uint8_t* bank) = 0;
  virtual void SBFD_PROGRAM_CHANGE(std::uint8_t channel, std::uint8_t program) = 0;
  virtual void SBFD_NOTE_ON(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity) = 0;
  virtual void SBFD_NOTE_OFF(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity) = 0;
  virtual void SBFD_MUSIC_OFF() = 0;
  virtual void SBFD_RESET() = 0;
  virtual std::uint16_t CTVM_INIT() = 0;
  virtual void CTVM_SPEAKER(std::uint16_t on) = 0;
  virtual void CTVM_TERMINATE() = 0;
};

// The kit that drives the card through its ports.
SoundKit& CardKit();
// The kit the operations below use; null puts the card kit back.
void SetSoundKit(SoundKit* kit);
SoundKit& CurrentSoundKit();

inline std::uint16_t SBC_CHECK_CARD() {
  return CurrentSoundKit().SBC_CHECK_CARD();
}
inline std::uint16_t SBC_SCAN_INT() {
  return CurrentSoundKit().SBC_SCAN_INT();
}
inline std::uint16_t SBC_DSP_RESET() {
  return CurrentSoundKit().SBC_DSP_RESET();
}
inline void SBFD_INIT() {
  CurrentSoundKit().SBFD_INIT();
}
inline void SBFD_INSTRUMENT(const std::uint8_t* bank) {
  CurrentSoundKit().SBFD_INSTRUMENT(bank);
}
inline void SBFD_PROGRAM_CHANGE(std::uint8_t channel, std::uint8_t program) {
  CurrentSoundKit().SBFD_PROGRAM_CHANGE(channel, program);
}
inline void SBFD_NOTE_ON(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity) {
  CurrentSoundKit().SBFD_NOTE_ON(channel, note, velocity);
}
inline void SBFD_NOTE_OFF(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity) {
  CurrentSoundKit().SBFD_NOTE_OFF(channel, note, velocity);
}
inline void SBFD_MUSIC_OFF() {
  CurrentSoundKit().SBFD_MUSIC_OFF();
}
inline void SBFD_RESET() {
  CurrentSoundKit().SBFD_RESET();
}
inline std::uint16_t CTVM_INIT() {
  return CurrentSoundKit().CTVM_INIT();
}
inline void CTVM_SPEAKER(std::uint16_t on) {
  CurrentSoundKit().CTVM_SPEAKER(on);
}
inline void CTVM_TERMINATE() {
  CurrentSoundKit().CTVM_TERMINATE();
}

}  // namespace milim
