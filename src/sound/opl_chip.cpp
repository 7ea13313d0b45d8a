// The FM chip: register file, timers and status, and the emulator that makes the sound.
#include "sound/opl_chip.h"

#include <stdexcept>
#include <string>

namespace milim::sound {

namespace {

constexpr std::uint8_t kStatusIrq = 0x80;
constexpr std::uint8_t kStatusTimer1 = 0x40;
constexpr std::uint8_t kStatusTimer2 = 0x20;
// An OPL2 reads 110b in the unused low bits of its status; detection code masks them off.
constexpr std::uint8_t kStatusIdleBits = 0x06;

constexpr std::uint32_t kTimerStepUs[2] = {80, 320};

std::unique_ptr<OplSynth> MakeCore(OplEmulator e, int rate, OplSynthMaker make) {
  std::unique_ptr<OplSynth> core = make != nullptr ? make(rate) : MakeOplSynth(e, rate);
  if (!core)
    throw std::invalid_argument(std::string("this build has no OPL emulator ") +
                                OplEmulatorName(e));
  return core;
}

}  // namespace

const char* OplEmulatorName(OplEmulator e) {
  switch (e) {
    case OplEmulator::kNuked:
      return "nuked";
    case OplEmulator::kMame:
      return "mame";
    case OplEmulator::kWoody:
      return "woody";
    case OplEmulator::kKen:
      return "ken";
    case OplEmulator::kDosbox:
      return "dosbox";
  }
  return "?";
}

OplChip::OplChip(OplEmulator emulator, int rate, OplSynthMaker make)
    : emulator_(emulator), opl_(MakeCore(emulator, rate, make)) {
  Reset();
}

OplChip::~OplChip() = default;

void OplChip::Reset() {
  opl_->Reset();
  regs_.fill(0);
  address_ = 0;
  status_ = 0;
  timer_us_[0] = timer_us_[1] = 0;
}

void OplChip::WriteData(std::uint8_t value) {
  WriteRegister(address_, value);
}

void OplChip::WriteRegister(std::uint8_t reg, std::uint8_t value) {
  if (reg == 0x04) {
    if (value & 0x80) {
      // IRQ reset: clears the flags and leaves the timer control as it was.
      status_ = 0;
      return;
    }
    const std::uint8_t old = regs_[0x04];
    regs_[0x04] = value;
    for (int t = 0; t < 2; ++t) {
      const std::uint8_t start = static_cast<std::uint8_t>(1u << t);
      if ((value & start) && !(old & start)) timer_us_[t] = 0;  // a start reloads the preset
    }
    return;
  }
  regs_[reg] = value;
  if (reg == 0x02 || reg == 0x03) return;  // timer presets do not reach the sound
  opl_->Write(reg, value);
}

void OplChip::AdvanceMicroseconds(std::uint32_t us) {
  const std::uint8_t control = regs_[0x04];
  for (int t = 0; t < 2; ++t) {
    if (!(control & (1u << t))) continue;
    const std::uint32_t period = (256u - regs_[0x02 + t]) * kTimerStepUs[t];
    timer_us_[t] += us;
    if (timer_us_[t] >= period) {
      timer_us_[t] %= period;
      const std::uint8_t masked = t == 0 ? (control & 0x40) : (control & 0x20);
      if (!masked) status_ |= (t == 0 ? kStatusTimer1 : kStatusTimer2);
    }
  }
  if (status_ & (kStatusTimer1 | kStatusTimer2)) status_ |= kStatusIrq;
}

std::uint8_t OplChip::ReadStatus() {
  return status_ | kStatusIdleBits;
}

void OplChip::Mix(std::int32_t* out, int n) {
  if (n > 0) opl_->Mix(out, n);
}

}  // namespace milim::sound
