// The FM engine: voice allocation, instruments, pitch and velocity on the OPL2's registers.
#include "sound/fm_engine.h"

#include <algorithm>
#include <cmath>

namespace milim::sound {

namespace {

constexpr double kChipRate = 3579545.0 / 72.0;  // the OPL2's sample clock, about 49716 Hz

// The operator slots of the nine melodic voices: the modulator; the carrier is 3 slots on.
constexpr std::uint8_t kModulatorSlot[FM_VOICES] = {0x00, 0x01, 0x02, 0x08, 0x09,
                                                    0x0A, 0x10, 0x11, 0x12};

std::uint8_t Mod(int v) {
  return kModulatorSlot[v];
}
std::uint8_t Car(int v) {
  return static_cast<std::uint8_t>(kModulatorSlot[v] + 3);
}
std::uint8_t Reg(int base, int offset) {
  return static_cast<std::uint8_t>(base + offset);
}

}  // namespace

FNumber NoteFNumber(int note) {
  const double hz = 440.0 * std::pow(2.0, (note - 69) / 12.0);
  for (int block = 0; block < 8; ++block) {
    const long fnum = std::lround(hz * std::ldexp(1.0, 20 - block) / kChipRate);
    if (fnum <= 1023) return {static_cast<std::uint16_t>(fnum), static_cast<std::uint8_t>(block)};
  }
  return {1023, 7};  // above the chip's range: its highest pitch
}

double FNumberHz(FNumber f) {
  return f.fnum * kChipRate / std::ldexp(1.0, 20 - f.block);
}

std::uint8_t VelocityAttenuation(std::uint8_t level, std::uint8_t velocity) {
  // 40 log10(v / 127) dB, the usual loudness curve for MIDI velocity, in 0.75 dB steps.
  const int v = std::clamp<int>(velocity, 1, 127);
  const int extra = static_cast<int>(std::lround(-40.0 * std::log10(v / 127.0) / 0.75));
  const int attenuation = std::min(63, (level & 0x3F) + extra);
  return static_cast<std::uint8_t>((level & 0xC0) | attenuation);
}

void FmEngine::Init() {
  for (int reg = 0x01; reg <= 0xF5; ++reg) port_.WriteRegister(static_cast<std::uint8_t>(reg), 0);
  port_.WriteRegister(0x01, 0x20);  // waveform selection on: instruments use waveforms 1..3
  bank_ = nullptr;
  bank_count_ = 0;
  program_.fill(0);
  voices_ = {};
  clock_ = 0;
}

void FmEngine::SetInstrumentBank(const std::uint8_t* bank, int count) {
  bank_ = bank;
  bank_count_ = bank ? count : 0;
  for (auto& v : voices_) v.loaded_program = -1;
}

void FmEngine::ProgramChange(std::uint8_t channel, std::uint8_t program) {
  if (channel >= FM_CHANNELS || program >= bank_count_) return;
  program_[channel] = program;
}

int FmEngine::ChooseVoice() {
  // A voice that is free, the one silent longest (so release tails ring out); when all nine
  // sound, the one that started first gives way.
  int best = -1;
  for (int pass = 0; pass < 2 && best < 0; ++pass) {
    const bool want_sounding = pass == 1;
    for (int v = 0; v < FM_VOICES; ++v) {
      if (voices_[v].sounding != want_sounding) continue;
      if (best < 0 || voices_[v].stamp < voices_[best].stamp) best = v;
    }
  }
  return best;
}

void FmEngine::LoadInstrument(int v, int program) {
  const std::uint8_t* r = bank_ + static_cast<std::ptrdiff_t>(program) * INSTRUMENT_BYTES;
  port_.WriteRegister(Reg(0x20, Mod(v)), r[0]);
  port_.WriteRegister(Reg(0x20, Car(v)), r[1]);
  port_.WriteRegister(Reg(0x40, Mod(v)), r[2]);
  port_.WriteRegister(Reg(0x40, Car(v)), r[3]);
  port_.WriteRegister(Reg(0x60, Mod(v)), r[4]);
  port_.WriteRegister(Reg(0x60, Car(v)), r[5]);
  port_.WriteRegister(Reg(0x80, Mod(v)), r[6]);
  port_.WriteRegister(Reg(0x80, Car(v)), r[7]);
  port_.WriteRegister(Reg(0xE0, Mod(v)), r[8]);
  port_.WriteRegister(Reg(0xE0, Car(v)), r[9]);
  port_.WriteRegister(Reg(0xC0, v), r[10]);
  voices_[v].loaded_program = program;
}

void FmEngine::KeyOff(int v) {
  port_.WriteRegister(Reg(0xB0, v), voices_[v].b0);
  voices_[v].sounding = false;
  voices_[v].stamp = ++clock_;
}

void FmEngine::NoteOn(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity) {
  if (channel >= FM_CHANNELS || note > 127) return;
  if (velocity == 0) {
    NoteOff(channel, note);
    return;
  }
  if (bank_ == nullptr) return;  // no instruments: nothing to play
  int v = VoiceOf(channel, note);
  if (v < 0) v = ChooseVoice();
  if (voices_[v].sounding) KeyOff(v);

  const int program = program_[channel];
  if (voices_[v].loaded_program != program) LoadInstrument(v, program);
  const std::uint8_t* r = bank_ + static_cast<std::ptrdiff_t>(program) * INSTRUMENT_BYTES;
  const std::uint8_t vel = std::min<std::uint8_t>(velocity, 127);
  port_.WriteRegister(Reg(0x40, Car(v)), VelocityAttenuation(r[3], vel));
  // With additive connection the modulator is heard as well, so it follows the velocity too.
  if (r[10] & 0x01) port_.WriteRegister(Reg(0x40, Mod(v)), VelocityAttenuation(r[2], vel));

  const FNumber f = NoteFNumber(note);
  auto& voice = voices_[v];
  voice.b0 = static_cast<std::uint8_t>((f.block << 2) | (f.fnum >> 8));
  port_.WriteRegister(Reg(0xA0, v), static_cast<std::uint8_t>(f.fnum & 0xFF));
  port_.WriteRegister(Reg(0xB0, v), static_cast<std::uint8_t>(voice.b0 | 0x20));
  voice.sounding = true;
  voice.channel = channel;
  voice.note = note;
  voice.stamp = ++clock_;
}

void FmEngine::NoteOff(std::uint8_t channel, std::uint8_t note) {
  const int v = VoiceOf(channel, note);
  if (v >= 0) KeyOff(v);
}

void FmEngine::MusicOff() {
  for (int v = 0; v < FM_VOICES; ++v) {
    KeyOff(v);
    // Fastest release and full attenuation: the voice is silent at once, not after its tail.
    port_.WriteRegister(Reg(0x80, Mod(v)), 0x0F);
    port_.WriteRegister(Reg(0x80, Car(v)), 0x0F);
    port_.WriteRegister(Reg(0x40, Mod(v)), 0x3F);
    port_.WriteRegister(Reg(0x40, Car(v)), 0x3F);
    voices_[v].loaded_program = -1;
  }
}

int FmEngine::VoiceOf(std::uint8_t channel, std::uint8_t note) const {
  for (int v = 0; v < FM_VOICES; ++v)
    if (voices_[v].sounding && voices_[v].channel == channel && voices_[v].note == note) return v;
  return -1;
}

int FmEngine::SoundingVoices() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.sounding; }));
}

}  // namespace milim::sound
