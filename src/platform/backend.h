// The two backends behind platform.h: an SDL2 window with an audio device, and a headless one
// with a virtual clock, scripted input, PNG shots and recorded audio.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace milim::platform {

class Backend {
 public:
  virtual ~Backend() = default;
  // The program looked for input (KeyPressed or ReadKey) and found none waiting. `idle` is true
  // when nothing else happened since its previous look (no Delay): the backend may then sleep
  // until the next event (window) or deliver the next scripted input (headless).
  virtual void OnInputPoll(bool idle) = 0;
  // The program waits `ms` milliseconds.
  virtual void OnDelay(std::uint32_t ms) = 0;
  virtual std::uint64_t NowNs() const = 0;
  virtual bool AudioDevicePresent() const = 0;
  // The main flow read a timer port: `ns` of bus time pass (the headless clock moves on, so a
  // program that polls the timer sees it count; real time passes by itself in a window).
  virtual void OnPortAccess(std::uint32_t ns) { (void)ns; }
  // Called once the backend is in place (the clock and the sample stream start at 0).
  virtual void OnInstalled() {}
  // The program reached a point that a trace records (a prize and its number, say); nothing
  // happens unless a trace is being written.
  virtual void OnProgramEvent(const char* name, int number) {
    (void)name;
    (void)number;
  }
};

// The exit code of a headless run whose script ran out while the program waited for input.
inline constexpr int EXIT_SCRIPT_DONE = 3;
// The exit code of a headless run whose shots or recording could not be written.
inline constexpr int EXIT_WRITE_FAILED = 4;

// Replaces the current backend. Before any call, a headless backend with an empty script is in
// place: a program that waits for input with nothing scripted ends with EXIT_SCRIPT_DONE.
void InstallBackend(std::unique_ptr<Backend> backend);
Backend& CurrentBackend();
// Ends the backend in place: a window's audio device is closed, its callback finished and the
// audio threads joined, before anything they read (the audio engine, the machine) goes. The
// program calls it when it is done; it also runs at exit, before the static objects made
// before the first backend was installed.
void EndBackend();

// ---- headless

struct ScriptError {
  int line = 0;  // 1-based line of the script
  std::string message;
};

struct HeadlessOptions {
  std::string script;                                 // the script's text, one command a line
  std::string script_name;                            // for messages
  // WAV of everything sounded, written as it is rendered; the run stops when it is full.
  std::optional<std::filesystem::path> record_audio;
  std::optional<std::uint64_t> record_limit_bytes;  // its sound data (default: a WAV's most)
  bool keep_audio = false;  // keep the rendered audio for HeadlessAudio() (tests)
  // Time of day at the start, in hundredths of a second since midnight (default 08:00:00.00).
  std::uint32_t start_time_of_day = 8u * 3600u * 100u;
};

// Parses the whole script first; a bad line is returned and nothing is installed.
std::optional<ScriptError> InstallHeadlessBackend(const HeadlessOptions& options);
// Writes the shots still pending (none after a signal or a full recording) and closes the
// recording (the program's end calls it); false when a shot or the recording, now or earlier
// in the run, could not be written.
bool FinishHeadless();
// The audio rendered so far (16-bit mono at AUDIO_RATE) when keep_audio is on.
std::vector<std::int16_t> HeadlessAudio();

// ---- window

struct WindowOptions {
  int scale = 0;  // window size as a multiple of 320x240; 0: the largest up to 3 that fits
  bool fullscreen = false;
  bool integer_scaling = false;
  int volume = 100;
};

// False, after one line on standard error, when there is no display.
bool InstallSdlBackend(const WindowOptions& options);

// The exit code of a window run whose display went away (the X server ended, say), and of a
// run that found no display to open its window on.
inline constexpr int EXIT_NO_DISPLAY = 1;
// Whether the window's display went away during the run. The program then ends as if halted
// with EXIT_NO_DISPLAY, and the window is left alone: nothing more is asked of the display.
bool WindowDisplayLost();

}  // namespace milim::platform
