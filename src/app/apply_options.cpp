/*
 * Hands each parsed setting to the platform, menu, sound or exercise code that owns it, and keeps
 * no state here.
 */
#include "app/apply_options.h"

#include "exercises/exercise_files.h"
#include "graphics/graph256.h"
#include "platform/contrast.h"
#include "platform/platform.h"
#include "platform/points_view.h"
#include "program/maintest.h"
#include "shell/classroom.h"
#include "shell/menus.h"
#include "sound/sound_mode.h"

namespace milim::app {

void ApplyOptions(const Options& options, const DataFolderChoice& data) {
  // With no folder chosen, the platform's data folders stay as they were. Otherwise the chosen
  // folder must come first, because the fallback only fills its gaps.
  if (data.folder) {
    std::vector<std::filesystem::path> folders = {*data.folder};
    if (data.fallback) folders.push_back(*data.fallback);
    platform::SetDataDirs(std::move(folders));
  }
  SetMenuNote(data.told ? WhereNote(data) : std::vector<std::string>{});
  platform::SetFixedSeed(options.seed);
  platform::SetHighContrast(options.high_contrast);
  platform::SetFullPoints(options.full_points);
  platform::SetConsoleFont(DEFAULTFONT.data());  // console text drawn on the graphics screen
  platform::SetVolume(options.volume);
  SetSoundMode(options.sound);
  MAINTEST.VOICE = options.voice;
  SetShuffleScreens(options.shuffle);
  SetClassroomMode(options.classroom);
}

void ApplyRecording(const Options& options, RecordSink& sink) {
  // An absent pupil is passed as the empty name, which records nothing.
  SetRecordedPupil(options.pupil.value_or(""), &sink);
}

}  // namespace milim::app
