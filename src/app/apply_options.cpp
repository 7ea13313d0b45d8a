#include "app/apply_options.h"

#include "exercises/exercise_files.h"
#include "graphics/graph256.h"
#include "platform/contrast.h"
#include "platform/platform.h"
#include "platform/points_view.h"
#include "program/maintest.h"
#include "sound/sound_mode.h"

namespace milim::app {

void ApplyOptions(const Options& options, const DataFolderChoice& data) {
  if (data.folder) platform::SetDataDir(*data.folder);
  platform::SetFixedSeed(options.seed);
  platform::SetHighContrast(options.high_contrast);
  platform::SetFullPoints(options.full_points);
  platform::SetConsoleFont(DEFAULTFONT.data());  // console text drawn on the graphics screen
  platform::SetVolume(options.volume);
  SetSoundMode(options.sound);
  MAINTEST.VOICE = options.voice;
  SetShuffleScreens(options.shuffle);
}

}  // namespace milim::app
