// What stands behind platform.h: a backend. The machine starts on its own (virtual_clock.h);
// the three that a program installs are each a layer of their own: an SDL2 window with an audio
// device (src/sdl), a headless one with a virtual clock, scripted input, PNG shots and recorded
// audio (src/headless), and a web page's canvas, input and WebAudio (src/web).
#pragma once

#include <cstdint>
#include <memory>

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
  // A menu of `lines` lines waits for the pupil's choice; 0: it is left. A page shows the
  // lines' digits as touch buttons; to the others it is a point that a trace records.
  virtual void OnMenu(int lines) { OnProgramEvent("menu", lines); }
};

// The exit codes with which backends end a run. A run whose input ran out while the program
// waited for more (a headless run's script, or the machine's own backend, which has none):
inline constexpr int EXIT_SCRIPT_DONE = 3;
// A headless run whose shots or recording could not be written:
inline constexpr int EXIT_WRITE_FAILED = 4;
// A window run whose display went away (the X server ended, say), or that found no display to
// open its window on:
inline constexpr int EXIT_NO_DISPLAY = 1;

// Replaces the current backend. Before any call, the machine's own (VirtualClockBackend) is in
// place: a program that waits for input ends with EXIT_SCRIPT_DONE.
void InstallBackend(std::unique_ptr<Backend> backend);
Backend& CurrentBackend();
// Ends the backend in place: a window's audio device is closed, its callback finished and the
// audio threads joined, before anything they read (the audio engine, the machine) goes. The
// program calls it when it is done; it also runs at exit, before the static objects made
// before the first backend was installed.
void EndBackend();

}  // namespace milim::platform
