// `milim-preview` in a browser: the editor page's picture of a screen of an exercise as the
// pupil sees it. Each picture is a whole run of the game, on the machine's virtual clock, with
// the keys a pupil presses to reach the screen (the title, the instructions, the exercise's
// line, the level's, then PgDn to the screen), so that the exercise's file is loaded, its bank
// shuffled and its screen drawn by the game's own code, exactly as a headless run of the same
// keys and seed shows it. The page writes the game's files into /data first.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/apply_options.h"
#include "app/cli.h"
#include "app/data_folder.h"
#include "kinds/exercise_kinds.h"
#include "platform/backend.h"
#include "platform/contrast.h"
#include "platform/frame_scaler.h"
#include "platform/input_events.h"
#include "platform/platform.h"
#include "platform/virtual_clock.h"
#include "program/maintest.h"

namespace {

using namespace milim;

constexpr const char* DATA_DIR = "/data";

// The virtual clock with a row of keys: one at each look for input that finds none, as a
// headless script gives them; at the look after the last, the screen is taken and the run ends.
class PreviewBackend final : public platform::VirtualClockBackend {
 public:
  PreviewBackend(std::vector<std::string> keys, std::vector<std::uint8_t>& rgba, bool& taken)
      : keys_(std::move(keys)), rgba_(rgba), taken_(taken) {}

  void OnInputPoll(bool idle) override {
    (void)idle;
    if (next_ < keys_.size()) {
      const std::string& key = keys_[next_++];
      if (!platform::PushNamedKey(key)) platform::TypeText(key);  // a digit is typed text
      return;
    }
    platform::FrameScaler picture;
    picture.SetLayout(platform::SCREEN_WIDTH, platform::SCREEN_HEIGHT, platform::CanvasPixel);
    int y0 = 0, y1 = 0;
    picture.RowsToConvert(platform::FrameBuffer(), platform::ShownColours(), y0, y1);
    picture.Convert(platform::FrameBuffer(), 0, platform::SCREEN_HEIGHT, rgba_.data(),
                    platform::SCREEN_WIDTH * 4);
    taken_ = true;
    platform::Halt(platform::EXIT_SCRIPT_DONE);
  }

 private:
  std::vector<std::string> keys_;
  std::size_t next_ = 0;
  std::vector<std::uint8_t>& rgba_;
  bool& taken_;
};

std::vector<std::uint8_t> g_rgba(platform::FRAME_BYTES * 4);

}  // namespace

extern "C" {

// The picture (320x200 RGBA at the returned address) of screen `screen` (from 1) of the exercise
// whose menu digit is `exercise`, at the level of the level menu's digit `level` (1 easy, 2
// medium, 3 hard), drawn with the seed `seed`, in the high-contrast colours when `contrast`,
// with every point of the file's points block when `points` (--points full): the screen the run
// shows after those keys (the page asks only for screens the file holds).
// Null when the run ended before it looked for input again, or /data lacks the game's files.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* milim_preview_render(int exercise, int level, int screen,
                                                              int contrast, int points, int seed) {
  platform::ResetProgramState();
  app::Options o;
  o.seed = seed;
  o.sound = SoundMode::kOff;
  o.high_contrast = contrast != 0;
  o.full_points = points != 0;
  const app::DataFolderChoice data = app::ChooseDataFolder({DATA_DIR, DATA_DIR, std::nullopt});
  if (!data.folder) return nullptr;
  app::ApplyOptions(o, data);
  std::vector<std::string> keys = {"Space", "Space",
                                   std::string(1, static_cast<char>('0' + exercise)),
                                   std::string(1, static_cast<char>('0' + level))};
  for (int i = 1; i < screen; ++i) keys.emplace_back("PgDn");
  bool taken = false;
  platform::InstallBackend(std::make_unique<PreviewBackend>(keys, g_rgba, taken));
  platform::RunProgram([] { MainProgram(); });
  platform::EndBackend();
  return taken ? g_rgba.data() : nullptr;
}

}  // extern "C"
