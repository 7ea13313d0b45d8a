// The command line of `milim`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "sound/sound_mode.h"

namespace milim::app {

// The window key that mutes and unmutes the sound (the game itself never reads it).
inline constexpr const char* MUTE_KEY_NAME = "F12";
// The window key that turns the high-contrast view on and off.
inline constexpr const char* CONTRAST_KEY_NAME = "F10";
// The window key that turns the full-pointing view on and off.
inline constexpr const char* POINTS_KEY_NAME = "F9";

struct Options {
  std::optional<std::filesystem::path> data_dir;  // default: looked for (app/data_folder.h)
  std::optional<std::int32_t> seed;               // fixed seed for every Randomize
  bool shuffle = false;                           // the screens of an exercise in a random order
  bool high_contrast = false;                     // --contrast high: the colours shown brightened
  bool full_points = false;  // --points full: every point of the texts, from the points blocks
  bool headless = false;
  std::string script;  // with --headless: the script file, "-" for standard input
  std::optional<std::filesystem::path> record_audio;  // with --headless: the WAV to write
  SoundMode sound = SoundMode::kFm;
  bool voice = false;  // voice clips on the speaker (and the prize tones with them)
  bool classroom = false;  // the classroom mode (shell/classroom.h)
  // The window.
  bool fullscreen = false;
  int scale = 0;  // 0: none asked, the largest up to 3 that fits the screen
  bool integer_scaling = false;
  int volume = 100;
  // The pupil whose runs are recorded, and the file they go to (the desktop's; default
  // DefaultResultsFile()). Without a pupil nothing is recorded.
  std::optional<std::string> pupil;
  std::optional<std::filesystem::path> results;
};

// Exit codes of the program.
inline constexpr int EXIT_ENDED = 0;         // the program ended itself
// No display for the window, or the display went away during the run (Xlib ends a program
// that loses its X server with 1 too).
inline constexpr int EXIT_NO_WINDOW = platform::EXIT_NO_DISPLAY;
inline constexpr int EXIT_BAD_USAGE = 2;     // bad command line or bad script line
inline constexpr int EXIT_WRITE_FAILED = platform::EXIT_WRITE_FAILED;  // a shot or the recording
inline constexpr int EXIT_NO_DATA = 5;       // no folder holds the game's files
inline constexpr int EXIT_STOPPED = platform::EXIT_STOPPED;  // out of memory, or another failure
// The script ran out while the program waited (the headless backend ends the program with it).
inline constexpr int EXIT_SCRIPT_DONE = platform::EXIT_SCRIPT_DONE;

struct ParseResult {
  std::optional<Options> options;  // empty: exit at once with exit_code
  int exit_code = EXIT_ENDED;
};

// Parses argv. Help and version are printed on standard output; a wrong command line gives one
// line on standard error.
ParseResult ParseCommandLine(int argc, char** argv);

}  // namespace milim::app
