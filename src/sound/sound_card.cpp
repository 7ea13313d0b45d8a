// The emulated card's ports: FM chip address/status and data, DSP reset, data and status.
#include "sound/sound_card.h"

namespace milim::sound {

namespace {
constexpr std::uint16_t kAdlibAddress = 0x388;
constexpr std::uint16_t kAdlibData = 0x389;

// DSP ports, relative to the card's base.
constexpr std::uint16_t kDspReset = 0x06;
constexpr std::uint16_t kDspReadData = 0x0A;
constexpr std::uint16_t kDspWrite = 0x0C;
constexpr std::uint16_t kDspReadStatus = 0x0E;

constexpr std::uint8_t kDspReady = 0xAA;
}  // namespace

SoundCard::SoundCard(const SoundCardConfig& config)
    : config_(config), chip_(config.emulator, platform::AUDIO_RATE, config.make_synth) {}

SoundCard::~SoundCard() {
  Detach();
}

void SoundCard::Attach() {
  if (attached_) return;
  platform::AttachIoDevice(kAdlibAddress, kAdlibData, this);
  platform::AttachIoDevice(config_.base, static_cast<std::uint16_t>(config_.base + 0x0F), this);
  platform::SetFmSource(this);
  attached_ = true;
}

void SoundCard::Detach() {
  if (!attached_) return;
  platform::SetFmSource(nullptr);
  platform::AttachIoDevice(kAdlibAddress, kAdlibData, nullptr);
  platform::AttachIoDevice(config_.base, static_cast<std::uint16_t>(config_.base + 0x0F), nullptr);
  attached_ = false;
}

void SoundCard::Write(std::uint16_t port, std::uint8_t value) {
  // Every bus cycle takes about a microsecond: that is the time base of the chip's timers.
  chip_.AdvanceMicroseconds(1);
  if (port == kAdlibAddress || port == config_.base + 0x08) {
    chip_.WriteAddress(value);
    return;
  }
  if (port == kAdlibData || port == config_.base + 0x09) {
    chip_.WriteData(value);
    return;
  }
  if (!config_.has_dsp) return;
  const std::uint16_t offset = static_cast<std::uint16_t>(port - config_.base);
  if (offset == kDspReset) {
    // A 1 then a 0 resets the DSP, which then offers AAh at its read-data port.
    if (dsp_reset_latch_ == 1 && value == 0) {
      dsp_out_.assign(1, kDspReady);
      dsp_speaker_on_ = false;
    }
    dsp_reset_latch_ = value & 1;
  } else if (offset == kDspWrite) {
    DspCommand(value);
  }
}

std::uint8_t SoundCard::Read(std::uint16_t port) {
  chip_.AdvanceMicroseconds(1);
  if (port == kAdlibAddress || port == config_.base + 0x08)
    return config_.fm_answers ? chip_.ReadStatus() : 0xFF;
  if (!config_.has_dsp) return 0xFF;
  const std::uint16_t offset = static_cast<std::uint16_t>(port - config_.base);
  switch (offset) {
    case kDspReadData: {
      if (dsp_out_.empty()) return 0xFF;
      const std::uint8_t b = dsp_out_.front();
      dsp_out_.pop_front();
      return b;
    }
    case kDspWrite:
      return 0x7F;  // bit 7 clear: ready for a command
    case kDspReadStatus:
      return dsp_out_.empty() ? 0x7F : 0xFF;  // bit 7: a byte waits at the read-data port
    default:
      return 0xFF;
  }
}

void SoundCard::DspCommand(std::uint8_t command) {
  switch (command) {
    case 0xD1:
      dsp_speaker_on_ = true;
      break;
    case 0xD3:
      dsp_speaker_on_ = false;
      break;
    case 0xE1:  // version: 2.01
      dsp_out_.push_back(2);
      dsp_out_.push_back(1);
      break;
    case 0xF2:  // raise a test interrupt
      RaiseIrq();
      break;
    default:
      break;
  }
}

void SoundCard::RaiseIrq() {
  const std::uint8_t irq = config_.irq;
  const std::uint8_t vector = static_cast<std::uint8_t>(irq < 8 ? 0x08 + irq : 0x70 + (irq - 8));
  if (auto handler = platform::GetIntVec(vector)) handler();
}

void SoundCard::Mix(std::int32_t* out, int n) {
  chip_.Mix(out, n);
}

}  // namespace milim::sound
