// The part of the FM chip that makes its sound: one of the packaged OPL2 emulators behind one
// interface. The window build takes its cores from libadplug, the browser build its core from
// the npm package @malvineous/opl (DOSBox's newer "DBOPL" emulator).
#pragma once

#include <cstdint>
#include <memory>

namespace milim::sound {

enum class OplEmulator {
  kNuked,   // Nuked OPL3 (cycle-accurate, run in its OPL2-compatible mode)
  kMame,    // the MAME fmopl core
  kWoody,   // DOSBox's older "Woody" OPL
  kKen,     // Ken Silverman's adlibemu (one global instance only)
  kDosbox,  // DOSBox's DBOPL (the browser build's)
};

// The emulator the card uses unless told otherwise: the one this build has.
#ifdef __EMSCRIPTEN__
inline constexpr OplEmulator DEFAULT_OPL_EMULATOR = OplEmulator::kDosbox;
#else
inline constexpr OplEmulator DEFAULT_OPL_EMULATOR = OplEmulator::kWoody;
#endif

const char* OplEmulatorName(OplEmulator e);

class OplSynth {
 public:
  virtual ~OplSynth() = default;
  // Power-on: every register zero, silent.
  virtual void Reset() = 0;
  virtual void Write(std::uint8_t reg, std::uint8_t value) = 0;
  // Adds n mono samples of the output into `out`.
  virtual void Mix(std::int32_t* out, int n) = 0;
};

using OplSynthMaker = std::unique_ptr<OplSynth> (*)(int rate);

// The core of this build for `e` at `rate` samples per second; null when the build has none.
std::unique_ptr<OplSynth> MakeOplSynth(OplEmulator e, int rate);

}  // namespace milim::sound
