// The window build's OPL2 cores: libadplug's emulators.
#include <adplug/emuopl.h>
#include <adplug/kemuopl.h>
#include <adplug/nemuopl.h>
#include <adplug/wemuopl.h>

#include <vector>

#include "sound/opl_synth.h"

namespace milim::sound {

namespace {

// Adapts a libadplug emulator, which it owns, to the OplSynth interface.
class AdplugSynth final : public OplSynth {
 public:
  // Nuked renders stereo (its OPL3 output); the others mono.
  AdplugSynth(std::unique_ptr<Copl> opl, bool stereo) : opl_(std::move(opl)), stereo_(stereo) {}

  void Reset() override { opl_->init(); }
  void Write(std::uint8_t reg, std::uint8_t value) override { opl_->write(reg, value); }
  void Mix(std::int32_t* out, int n) override {
    // The emulator is asked for n frames, and a stereo frame takes two samples: 512 frames need
    // 1024. The buffer only grows, so repeated calls of the same size allocate nothing.
    const std::size_t need = static_cast<std::size_t>(n) * (stereo_ ? 2 : 1);
    if (scratch_.size() < need) scratch_.resize(need);
    opl_->update(scratch_.data(), n);
    if (stereo_) {
      // Left and right are averaged to keep the level of a mono core: 1000 and 600 add 800 to what
      // out already holds.
      for (int i = 0; i < n; ++i)
        out[i] += (scratch_[2 * static_cast<std::size_t>(i)] +
                   scratch_[2 * static_cast<std::size_t>(i) + 1]) /
                  2;
    } else {
      for (int i = 0; i < n; ++i) out[i] += scratch_[static_cast<std::size_t>(i)];
    }
  }

 private:
  std::unique_ptr<Copl> opl_;
  bool stereo_;
  std::vector<std::int16_t> scratch_;
};

}  // namespace

// The mono cores are created with 16-bit output and stereo off, matching the int16 scratch buffer
// and the single sample per frame that Mix reads. kDosbox yields null, which MakeCore turns into
// an exception.
std::unique_ptr<OplSynth> MakeOplSynth(OplEmulator e, int rate) {
  switch (e) {
    case OplEmulator::kNuked:
      return std::make_unique<AdplugSynth>(std::make_unique<CNemuopl>(rate), true);
    case OplEmulator::kMame:
      return std::make_unique<AdplugSynth>(std::make_unique<CEmuopl>(rate, true, false), false);
    case OplEmulator::kWoody:
      return std::make_unique<AdplugSynth>(std::make_unique<CWemuopl>(rate, true, false), false);
    case OplEmulator::kKen:
      return std::make_unique<AdplugSynth>(std::make_unique<CKemuopl>(rate, true, false), false);
    case OplEmulator::kDosbox:
      break;
  }
  return nullptr;
}

}  // namespace milim::sound
