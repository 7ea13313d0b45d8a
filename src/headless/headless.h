// The headless backend: the machine's virtual clock with input from a script, PNG shots of the
// screen and a recording of everything sounded, for tests and recordings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "headless/script.h"
#include "platform/virtual_clock.h"

namespace milim::platform {

struct HeadlessOptions {
  std::string script;                                 // the script's text, one command a line
  std::string script_name;                            // for messages
  // WAV of everything sounded, written as it is rendered; the run stops when it is full.
  std::optional<std::filesystem::path> record_audio;
  std::optional<std::uint64_t> record_limit_bytes;  // its sound data (default: a WAV's most)
  bool keep_audio = false;  // keep the rendered audio for HeadlessAudio() (tests)
  // Time of day at the start, in hundredths of a second since midnight.
  std::uint32_t start_time_of_day = DEFAULT_START_TIME_OF_DAY;
};

// Parses the whole script first; a bad line is returned and nothing is installed.
std::optional<ScriptError> InstallHeadlessBackend(const HeadlessOptions& options);
// Writes the shots still pending (none after a signal or a full recording) and closes the
// recording (the program's end calls it); false when a shot or the recording, now or earlier
// in the run, could not be written.
bool FinishHeadless();
// The audio rendered so far (16-bit mono at AUDIO_RATE) when keep_audio is on.
std::vector<std::int16_t> HeadlessAudio();

}  // namespace milim::platform
