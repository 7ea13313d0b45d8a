// Memory over a long run: a thousand prizes and intermissions, played in process with scripted
// keys, leave the program heap exactly as the first of them left it.
#include <gtest/gtest.h>

#include <string>

#include "exercises/correct.h"
#include "exercises/genlib.h"
#include "headless/headless.h"
#include "pictures/use256.h"
#include "platform/platform.h"
#include "shell/intermission.h"
#include "shell/tvartyp.h"

namespace milim {
namespace {

// Sets both the loop bound and the number of Space keys in the script, so the keys supplied grow
// with the rounds.
constexpr int ROUNDS = 1000;

TEST(Memory, PrizesAndIntermissionsGiveBackAllTheyTake) {
  platform::ResetProgramState();
  platform::SetDataDir(std::string(MILIM_SOURCE_DIR) + "/data");
  platform::SetFixedSeed(3);
  std::string script;
  for (int i = 0; i < ROUNDS; ++i) script += "key Space\n";
  platform::HeadlessOptions options;
  options.script = script;
  ASSERT_FALSE(platform::InstallHeadlessBackend(options).has_value());

  // Static because the lambda captures nothing; being static they also outlive one run of the
  // test, hence the explicit zeroing.
  static std::uint32_t after_first, after_all;
  static int rounds;
  after_first = after_all = 0;
  rounds = 0;
  const int code = platform::RunProgram([] {
    INITGRAPHSCREEN();
    platform::Randomize();
    auto& T = TVARTYP;
    T.DONI = LOAD_PICTURE_FILE("smalldon.vie");
    T.SMILE = LOAD_PICTURE_FILE("smile.vie");
    T.STREKOZA = LOAD_PICTURE_FILE("strekoza.vie");
    T.VERTOLET = LOAD_PICTURE_FILE("vertolet.vie");
    T.SAMOLET = LOAD_PICTURE_FILE("samolet.vie");
    T.BEAR = LOAD_PICTURE_FILE("bear.vie");
    T.BIRD = LOAD_PICTURE_FILE("bird.vie");
    T.TRAIN = LOAD_PICTURE_FILE("train.vie");
    T.IPTM = 2;  // the intermission shows its drawing
    for (rounds = 0; rounds < ROUNDS; ++rounds) {
      PRIZE();
      DISPLAYFIRSTSCREEN();
      // The baseline follows one full round, so what the first round allocates once and keeps is
      // not counted. A later loss adds up: 16 bytes a round over the other 999 would leave
      // after_all 15984 lower.
      if (rounds == 0) after_first = platform::MemAvail();
    }
    after_all = platform::MemAvail();
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(rounds, ROUNDS);
  // Both readings start at 0, so without this check the equality below would hold even if no round
  // had finished.
  EXPECT_GT(after_first, 0u);
  EXPECT_EQ(after_all, after_first);
  // The pictures stay loaded through both readings and are released only here; null pointers are
  // skipped.
  for (PICTUREPTR* p : {&TVARTYP.DONI, &TVARTYP.SMILE, &TVARTYP.STREKOZA, &TVARTYP.VERTOLET,
                        &TVARTYP.SAMOLET, &TVARTYP.BEAR, &TVARTYP.BIRD, &TVARTYP.TRAIN})
    if (*p != nullptr) {
      (*p)->DONE();
      *p = nullptr;
    }
  platform::ResetProgramState();
}

}  // namespace
}  // namespace milim
