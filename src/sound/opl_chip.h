// The card's FM chip: an OPL2 whose sound comes from one of the packaged emulators
// (opl_synth.h), with the status register and its two timers modelled here (the emulators have
// no read side).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "sound/opl_synth.h"

namespace milim::sound {

class OplChip {
 public:
  // The build's core for `emulator`, or the one `make` gives (a core from elsewhere).
  OplChip(OplEmulator emulator, int rate, OplSynthMaker make = nullptr);
  ~OplChip();
  OplChip(const OplChip&) = delete;
  OplChip& operator=(const OplChip&) = delete;

  // The two ports: register select (address) and data.
  void WriteAddress(std::uint8_t reg) { address_ = reg; }
  void WriteData(std::uint8_t value);
  // The status port: bit 7 any timer flag, bit 6 timer 1 expired, bit 5 timer 2 expired.
  std::uint8_t ReadStatus();

  // The chip's own clock for the timers: advanced by the bus (one step per port access).
  void AdvanceMicroseconds(std::uint32_t us);

  // Adds n mono samples of the chip's output into out.
  void Mix(std::int32_t* out, int n);

  // Last value written to a register (what the chip holds).
  std::uint8_t Register(std::uint8_t reg) const { return regs_[reg]; }

  // Back to power-on: all registers zero, silent.
  void Reset();

  OplEmulator emulator() const { return emulator_; }

 private:
  void WriteRegister(std::uint8_t reg, std::uint8_t value);

  OplEmulator emulator_;
  std::unique_ptr<OplSynth> opl_;
  std::array<std::uint8_t, 256> regs_{};
  std::uint8_t address_ = 0;
  std::uint8_t status_ = 0;
  // Time since each running timer last overflowed, in microseconds.
  std::uint32_t timer_us_[2] = {0, 0};
};

}  // namespace milim::sound
