// The headless backend: the machine's virtual clock with input from a script, PNG shots of the
// screen and a recording of everything sounded, for tests and recordings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "headless/run_inputs.h"
#include "headless/script.h"
#include "platform/virtual_clock.h"

namespace milim::platform {

struct HeadlessOptions {
  std::string script;                                 // the script's text, one command a line
  std::string script_name;                            // for messages
  // The files the run reads: no shot and no recording may be one of them.
  RunInputs inputs;
  // WAV of everything sounded, written as it is rendered (into a temporary file beside it that
  // takes its place at the end); the run stops when it is full.
  std::optional<std::filesystem::path> record_audio;
  std::optional<std::uint64_t> record_limit_bytes;  // its sound data (default: a WAV's most)
  bool keep_audio = false;  // keep the rendered audio for HeadlessAudio() (tests)
  // Time of day at the start, in hundredths of a second since midnight.
  std::uint32_t start_time_of_day = DEFAULT_START_TIME_OF_DAY;
};

// Parses the whole script first; a bad line, or a shot or recording that would replace one of
// the run's inputs, is returned (the recording's with line 0) and nothing is installed.
std::optional<ScriptError> InstallHeadlessBackend(const HeadlessOptions& options);

enum class HeadlessEnd {
  kWritten,      // every shot and the recording
  kWriteFailed,  // a shot or the recording, now or earlier in the run, could not be written
  kStopped,      // memory ran out while the pending shots were taken (said in one line)
};
// Writes the shots still pending and puts the recording in place (the program's end calls it).
// A run stopped by a signal, by a full recording or, with `stopped`, by a failure of the
// machine takes no more shots: the screen it left is not the one they were to show.
HeadlessEnd FinishHeadless(bool stopped = false);
// The audio rendered so far (16-bit mono at AUDIO_RATE) when keep_audio is on.
std::vector<std::int16_t> HeadlessAudio();

}  // namespace milim::platform
