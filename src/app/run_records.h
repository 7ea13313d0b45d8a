// The records of a named pupil's runs as they are kept: one JSON object a line, stamped with a
// record id and the time, the same in the desktop's results file and the browser's storage.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "exercises/run_record.h"

namespace milim::app {

// The longest name a pupil may have, in characters (code points).
inline constexpr std::size_t MAX_PUPIL_CHARS = 40;

// What is wrong with `name` as a pupil's name (not UTF-8, blank, a control character, longer
// than MAX_PUPIL_CHARS); nothing when it will do.
std::optional<std::string> PupilNameProblem(std::string_view name);

// A new record id: 32 hex digits from the system's random source, never from the game's
// generator (a fixed seed must not repeat ids, nor the ids change the game's draws).
std::string NewRecordId();
// The time now, ISO 8601 with the local offset: 2026-03-01T09:15:02+02:00.
std::string LocalTimeIso8601();

// The record as one line of JSON, without its line end.
std::string RecordLine(const RunRecord& record, std::string_view id, std::string_view time);

}  // namespace milim::app
