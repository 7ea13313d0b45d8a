// Folders and files of the tests: a scratch folder per test, the program's data folder, and
// whole files read and written as bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace milim::testing {

// The running test's own folder in the build tree (one for its suite and name, and `part` when a
// test wants more than one), made empty.
std::filesystem::path FreshTestDir(std::string_view part = {});

// A fresh folder for the running test, removed again with the object.
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view part = {}) : path_(FreshTestDir(part)) {}
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  void Write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

// The running test's folder, made empty and set as the program's data folder.
std::filesystem::path FreshDataDir();

// The names of the entries of `folder`, sorted.
std::vector<std::string> FileNamesIn(const std::filesystem::path& folder);

std::string ReadAll(const std::filesystem::path& file);
void WriteAll(const std::filesystem::path& file, std::string_view bytes);
// `lines` joined by CR LF, with a final CR LF when `final_break`.
void WriteLines(const std::filesystem::path& file, const std::vector<std::string>& lines,
                bool final_break = true);

}  // namespace milim::testing
