// The run-coded drawings on arbitrary bytes: READPICFILE, then DRAWPICRUNS on the cleared
// drawing area, as the intermission screen draws them.
#include <cstdint>

#include "fuzz_support.h"
#include "graphics/graph256.h"
#include "pictures/use256.h"
#include "platform/platform.h"

using namespace milim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteFile(fuzz::ScratchFolder() / "fl11.pic", data, size);
  platform::ResetProgramState();
  platform::SetDataDir(fuzz::ScratchFolder());
  INITGRAPH();

  const PicRuns runs = READPICFILE("fl11.pic");
  const std::size_t records = std::min<std::size_t>(size / PIC_RECORD, PIC_MAX_RECORDS);
  if (runs.n != static_cast<int>(records * PIC_RECORD)) __builtin_trap();
  SETFILLSTYLE(SOLIDFILL, 0);
  BAR(1, 1, 199, 199);
  DRAWPICRUNS(runs);
  return 0;
}
