// DOSBox's DBOPL emulator, as the npm package @malvineous/opl ships its source, behind the FM
// chip's core interface. The browser build's card uses it; the emulator comparison in bench/
// builds it natively beside libadplug's cores.
#pragma once

#include <memory>

#include "sound/opl_synth.h"

namespace milim::sound {

std::unique_ptr<OplSynth> MakeDboplSynth(int rate);

}  // namespace milim::sound
