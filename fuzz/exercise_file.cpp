// The exercise-file reader on arbitrary bytes: the file is opened as an exercise opens it and
// read screen by screen as a kind's run shows its screens (loaded, drawn with the vowel points,
// the cursors in their places), in the default view or the full-pointing view, which reads the
// file's points block too.
//   input: a byte choosing the kind (its line in the kinds' table, counted round; the rest of
//   the byte seeds the bank's shuffle, and its lowest bit turns the full view on), then the
//   file's bytes.
#include <cstdint>

#include "exercises/exercise_run.h"
#include "exercises/genlib.h"
#include "exercises/points_block.h"
#include "fuzz_support.h"
#include "graphics/graph256.h"
#include "kinds/exercise_kinds.h"
#include "platform/platform.h"
#include "platform/points_view.h"
#include "shell/tvartyp.h"

using namespace milim;

namespace {
// A file of tiny lines holds many screens; a few dozen show every path of the reader.
constexpr int MAX_SCREENS = 40;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const kinds::ExerciseKind& kind = kinds::kKinds[data[0] % kinds::kCount];
  fuzz::WriteFile(fuzz::ScratchFolder() / "TowW3.Txt", data + 1, size - 1);

  platform::ResetProgramState();
  platform::SetDataDir(fuzz::ScratchFolder());
  const int rest = data[0] / kinds::kCount;
  platform::SetFixedSeed(static_cast<std::int32_t>(rest));
  platform::Randomize();
  platform::SetFullPoints(rest % 2 == 1);
  INITGRAPHSCREEN();

  auto& f = TVARTYP.FILEPTR;
  f.Assign("towW3.txt");  // looked up ignoring case, as on the game's own files
  if (!f.Reset()) __builtin_trap();
  OpenPointsBlock("towW3.txt");
  for (int screen = 0; screen < MAX_SCREENS && !f.Eof(); ++screen) {
    CLEARVIEWPORT();
    RunOf(kind.layout).show_screen();
  }
  f.Close();
  return 0;
}
