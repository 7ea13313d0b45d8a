// The browser build's OPL2 core: DBOPL from the npm package (libadplug is not built for the web).
#include "sound/dbopl_synth.h"
#include "sound/opl_synth.h"

namespace milim::sound {

std::unique_ptr<OplSynth> MakeOplSynth(OplEmulator e, int rate) {
  return e == OplEmulator::kDosbox ? MakeDboplSynth(rate) : nullptr;
}

}  // namespace milim::sound
