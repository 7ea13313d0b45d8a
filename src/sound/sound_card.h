// The emulated sound card: an OPL2 FM chip at 388h/389h and base+8/base+9 and, on a card that
// has one, a voice DSP at base+6, base+0Ah, base+0Ch and base+0Eh. It plugs into the machine's
// ports and its FM chip feeds the audio engine.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/platform.h"
#include "sound/opl_chip.h"

namespace milim::sound {

struct SoundCardConfig {
  std::uint16_t base = 0x220;
  std::uint8_t irq = 7;
  bool has_dsp = true;
  bool fm_answers = true;  // false: a card whose FM chip never answers its status port
  OplEmulator emulator = DEFAULT_OPL_EMULATOR;
  OplSynthMaker make_synth = nullptr;  // a core from elsewhere for `emulator` (comparisons)
};

class SoundCard : public platform::IoDevice, public platform::AudioSource {
 public:
  explicit SoundCard(const SoundCardConfig& config);
  ~SoundCard() override;

  // Plugs the card into the machine's ports and the FM chip into the audio engine.
  void Attach();
  void Detach();

  void Write(std::uint16_t port, std::uint8_t value) override;
  std::uint8_t Read(std::uint16_t port) override;
  void Mix(std::int32_t* out, int n) override;

  const SoundCardConfig& config() const { return config_; }
  OplChip& chip() { return chip_; }
  bool dsp_speaker_on() const { return dsp_speaker_on_; }

 private:
  void DspCommand(std::uint8_t command);
  void RaiseIrq();

  SoundCardConfig config_;
  OplChip chip_;
  bool attached_ = false;
  // DSP state.
  std::uint8_t dsp_reset_latch_ = 0;
  std::deque<std::uint8_t> dsp_out_;  // bytes waiting at the read-data port
  bool dsp_speaker_on_ = false;
};

}  // namespace milim::sound
