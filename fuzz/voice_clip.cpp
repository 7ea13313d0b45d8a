// The voice clip reader on arbitrary bytes: KOL with SWRM '1' reads the clip file and plays it
// on the speaker into the headless audio.
//   input: the clip number (1 byte, as a signed number), then the clip file's bytes, written
//   as every clip file.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/platform.h"
#include "sound/ukol.h"

using namespace milim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const auto n = static_cast<std::int16_t>(static_cast<std::int8_t>(data[0]));
  for (int clip = 2; clip <= 6; ++clip)
    fuzz::WriteFile(fuzz::ScratchFolder() / ("vt" + std::to_string(clip) + ".dts"), data + 1,
                    size - 1);

  platform::ResetMachine();
  platform::SetDataDir(fuzz::ScratchFolder());
  // The clip buffer is taken once and kept for the whole run, as the program keeps it: the
  // rest of the voice state starts afresh.
  std::uint8_t* const buffer = KOLVAR.BUF1;
  const std::int16_t allocated = KOLVAR.KOLSW1;
  KOLVAR.VOICEO.Close();
  KOLVAR.FILENAME = {};
  KOLVAR.SWRM = '1';
  KOLVAR.BUF1 = buffer;
  KOLVAR.KOLSW1 = allocated;

  const std::uint64_t before = platform::ProgramTimeNs();
  KOL(n);
  const std::uint64_t played_ms = (platform::ProgramTimeNs() - before) / 1000000u;
  // At most 54 records of 1024 samples at about 63 800 a second: well under a second.
  if (played_ms > 1000) __builtin_trap();
  return 0;
}
