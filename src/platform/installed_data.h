// Where an installed milim keeps its data, found from the running program's own place, so that a
// tree installed under any prefix (or staged with DESTDIR) reads its own data. The game and the
// tools are installed side by side and find the same folder. Header-only, for the tools too.
#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

namespace milim::platform {

// `from_program`: the data folder relative to the programs' folder, or absolute. Empty when the
// program's own place cannot be read.
inline std::optional<std::filesystem::path> DataFolderFromProgram(
    const std::filesystem::path& from_program) {
  if (from_program.is_absolute()) return from_program;
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !program.is_absolute()) return std::nullopt;
  return (program.parent_path() / from_program).lexically_normal();
}

}  // namespace milim::platform
