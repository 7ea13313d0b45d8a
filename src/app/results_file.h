// The desktop's results file: each record appended as one line of JSON, under a lock, in one
// write, flushed to the disk before the results screen shows, so that several games writing one
// file at once (a class's shared folder) neither lose nor interleave a record.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "exercises/run_record.h"

namespace milim::app {

class ResultsFile : public RecordSink {
 public:
  explicit ResultsFile(std::filesystem::path path) : path_(std::move(path)) {}
  // On failure one line on standard error says what and why; the game goes on.
  std::optional<std::string> Keep(const RunRecord& record) override;
  // Appends `line` and its line end; what went wrong, else nothing.
  std::optional<std::string> Append(const std::string& line) const;

 private:
  std::filesystem::path path_;
};

}  // namespace milim::app
