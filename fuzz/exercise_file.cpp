// The exercise-file reader on arbitrary bytes: the file is opened as an exercise opens it and
// read screen by screen with LOADTESTDATA (item screens) or LOADOUTWORDDATA (row screens), and
// every screen is drawn with its vowel points as the exercises draw it.
//   input: a layout byte (0 word items, 1 sentences, 2 rows; its upper bits seed the bank's
//   shuffle), then the file's bytes.
#include <cstdint>

#include "exercises/genlib.h"
#include "exercises/testlib.h"
#include "fuzz_support.h"
#include "graphics/graph256.h"
#include "platform/platform.h"
#include "shell/tvartyp.h"

using namespace milim;

namespace {
// A file of tiny lines holds many screens; a few dozen show every path of the reader.
constexpr int MAX_SCREENS = 40;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int layout = data[0] % 3;
  fuzz::WriteFile(fuzz::ScratchFolder() / "TowW3.Txt", data + 1, size - 1);

  platform::ResetProgramState();
  platform::SetDataDir(fuzz::ScratchFolder());
  platform::SetFixedSeed(data[0] / 3);
  platform::Randomize();
  INITGRAPHSCREEN();

  auto& f = TVARTYP.FILEPTR;
  f.Assign("towW3.txt");  // looked up ignoring case, as on the game's own files
  if (!f.Reset()) __builtin_trap();
  for (int screen = 0; screen < MAX_SCREENS && !f.Eof(); ++screen) {
    CLEARVIEWPORT();
    if (layout == 2) {
      LOADOUTWORDDATA();
      DISPOUTWORDSCRN();
    } else {
      LOADTESTDATA();
      if (layout == 0) {
        DISPLAYTESTSCRN();
      } else {
        DISPSENTSCRN();
      }
      DISPBANKDATA();
    }
  }
  f.Close();
  return 0;
}
