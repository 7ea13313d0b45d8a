#include "sound/dbopl_synth.h"

#include <dbopl.h>

#include <algorithm>
#include <map>

namespace milim::sound {

namespace {

// DBOPL hands its output to a mixer channel, at most 512 samples a call. Its level is Woody's
// for the same registers (bench/opl/opl_compare: RMS 1107 against 1138 over the melody's first
// seconds), so the melody is as loud as on the desktop without any gain.
constexpr int MAX_BLOCK = 512;

class Adder final : public MixerChannel {
 public:
  std::int32_t* out = nullptr;
  void AddSamples_m32(Bitu samples, Bit32s* buffer) override {
    for (Bitu i = 0; i < samples; ++i) out[i] += buffer[i];
  }
  // OPL3 mode, which an OPL2 program never enables: both channels, averaged.
  void AddSamples_s32(Bitu samples, Bit32s* buffer) override {
    for (Bitu i = 0; i < samples; ++i)
      out[i] += (buffer[2 * i] + buffer[2 * i + 1]) / 2;
  }
};

// The chip at power-on for a sample rate. Setting a chip up for a rate costs DBOPL a search
// for each attack rate (a tenth of a second in a browser), so each rate is set up once and
// later chips and resets copy the result (the chip holds no pointers into itself).
const DBOPL::Chip& PowerOnChip(int rate) {
  static std::map<int, DBOPL::Handler> set_up;
  auto [it, added] = set_up.try_emplace(rate);
  if (added) it->second.Init(static_cast<Bitu>(rate));
  return it->second.chip;
}

class DboplSynth final : public OplSynth {
 public:
  explicit DboplSynth(int rate) : rate_(rate) { Reset(); }

  void Reset() override { handler_.chip = PowerOnChip(rate_); }
  void Write(std::uint8_t reg, std::uint8_t value) override { handler_.WriteReg(reg, value); }
  void Mix(std::int32_t* out, int n) override {
    while (n > 0) {
      const int m = std::min(n, MAX_BLOCK);
      adder_.out = out;
      handler_.Generate(&adder_, static_cast<Bitu>(m));
      out += m;
      n -= m;
    }
  }

 private:
  int rate_;
  DBOPL::Handler handler_;
  Adder adder_;
};

}  // namespace

std::unique_ptr<OplSynth> MakeDboplSynth(int rate) {
  return std::make_unique<DboplSynth>(rate);
}

}  // namespace milim::sound
