// `milim`: plays the game in a window, or headless from a script (for tests and recordings).
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "app/cli.h"
#include "app/data_folder.h"
#include "app/no_data_screen.h"
#include "graphics/graph256.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "program/maintest.h"
#include "sound/sound_mode.h"

namespace {

// The code the program's body ended with (0 when it returned). The exit procedures may still
// change the process's exit code; the sound shutdown replaces any code by 0.
int g_body_end = 0;

void Body() {
  try {
    milim::MainProgram();
  } catch (const milim::platform::ProgramEnd& end) {
    g_body_end = end.code;
    throw;
  }
}

std::optional<std::string> ReadScript(const std::string& file) {
  std::ostringstream text;
  if (file == "-") {
    text << std::cin.rdbuf();
    return text.str();
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace milim;
  const app::ParseResult parsed = app::ParseCommandLine(argc, argv);
  if (!parsed.options) return parsed.exit_code;
  const app::Options& o = *parsed.options;

  const app::DataFolderChoice data =
      app::ChooseDataFolder({o.data_dir, ".", app::InstalledDataFolder()});
  if (data.folder) platform::SetDataDir(*data.folder);
  platform::SetFixedSeed(o.seed);
  platform::SetConsoleFont(DEFAULTFONT.data());  // console text drawn on the graphics screen

  if (o.headless) {
    const std::optional<std::string> script = ReadScript(o.script);
    if (!script) {
      std::cerr << "milim: cannot read the script " << o.script << "\n";
      return app::EXIT_BAD_USAGE;
    }
    platform::HeadlessOptions h;
    h.script = *script;
    h.script_name = o.script == "-" ? "<stdin>" : o.script;
    h.record_audio = o.record_audio;
    if (auto error = platform::InstallHeadlessBackend(h)) {
      std::cerr << "milim: " << h.script_name << ":" << error->line << ": " << error->message
                << "\n";
      return app::EXIT_BAD_USAGE;
    }
    platform::SetVolume(o.volume);  // the window backend sets it when it opens
  } else {
    platform::WindowOptions w;
    w.scale = o.scale;
    w.fullscreen = o.fullscreen;
    w.integer_scaling = o.integer_scaling;
    w.volume = o.volume;
    if (!platform::InstallSdlBackend(w)) return app::EXIT_NO_WINDOW;
  }
  // The sound mode must be set before the sound start-up looks for the card, which it does
  // first thing in the program's body.
  SetSoundMode(o.sound);
  MAINTEST.VOICE = o.voice;
  // Said once the run is sure to start: a wrong script or no display is told alone.
  if (!data.folder) std::cerr << "milim: " << app::NoDataMessage(data.tried) << "\n";

  int code = platform::RunProgram(data.folder ? Body : app::NoDataScreen);
  // The sound shutdown ends every run with 0; a run whose display went away did not end well.
  if (!o.headless && platform::WindowDisplayLost()) code = app::EXIT_NO_WINDOW;
  if (o.headless) {
    const bool written = platform::FinishHeadless();
    // A script that ran out while the program waited must not pass for a finished run, even
    // though the exit procedures end the program as a normal exit.
    if (g_body_end == app::EXIT_SCRIPT_DONE) code = app::EXIT_SCRIPT_DONE;
    // Nor may a run whose shots or recording are missing.
    if (!written) code = app::EXIT_WRITE_FAILED;
  }
  // Without its files the game did not run, however the screen that says so was left.
  if (!data.folder) code = app::EXIT_NO_DATA;
  // The audio threads stop here, while everything they use is still in place.
  platform::EndBackend();
  return code;
}
