// The picture loader on arbitrary bytes: LOAD_PICTURE_FILE, then the picture shown with ACTINFO
// at a place and in a write mode taken from the input, then destroyed with DONE.
//   input: X (2 bytes), Y (2 bytes), write mode (1 byte), then the file's bytes.
#include <cstdint>

#include "fuzz_support.h"
#include "graphics/graph256.h"
#include "pictures/use256.h"
#include "platform/platform.h"

using namespace milim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const auto x = static_cast<std::int16_t>(data[0] | (data[1] << 8));
  const auto y = static_cast<std::int16_t>(data[2] | (data[3] << 8));
  const int mode = data[4] % 8;
  fuzz::WriteFile(fuzz::ScratchFolder() / "pic.vie", data + 5, size - 5);

  platform::ResetProgramState();
  platform::SetDataDir(fuzz::ScratchFolder());
  INITGRAPH();
  SETWRITEMODE(mode);
  const std::uint32_t free_before = platform::MemAvail();

  PICTUREPTR p = LOAD_PICTURE_FILE("pic.vie");
  if (p == nullptr) {
    // A failed load says where it failed and frees all it took.
    if (USE256.OPER_STAGE == FINISHED_STAGE) __builtin_trap();
    if (platform::MemAvail() != free_before) __builtin_trap();
    return 0;
  }
  if (USE256.OPER_STAGE != FINISHED_STAGE || USE256.IOK != 0) __builtin_trap();
  p->ACTINFO(x, y);
  p->ACTINFO(0, 0);
  p->DONE();
  if (platform::MemAvail() != free_before) __builtin_trap();
  return 0;
}
