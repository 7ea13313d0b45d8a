// Files of the data directory: case-insensitive lookup, untyped files read in records, text
// files read line by line, the result code of the last operation.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"

namespace milim::platform {

namespace {

constexpr int IO_OK = 0;
constexpr int IO_INVALID_FUNCTION = 1;
constexpr int IO_FILE_NOT_FOUND = 2;
constexpr int IO_READ_ERROR = 100;
constexpr int IO_NOT_OPEN = 103;
constexpr char CTRL_Z = 0x1A;

std::filesystem::path g_data_dir = ".";
int g_io_result = IO_OK;
FileFaults g_faults;
int g_reads_seen = 0;

int Done(int code) {
  g_io_result = code;
  return code;
}

char Fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Fold(x) == Fold(y); });
}

// A plain file name: nothing that could lead out of the data directory.
bool SafeName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\\\0:", 4)) == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

}  // namespace

void ResetFiles() {
  g_io_result = IO_OK;
  g_faults = FileFaults{};
  g_reads_seen = 0;
}

void SetDataDir(const std::filesystem::path& dir) {
  g_data_dir = dir;
}
const std::filesystem::path& DataDir() {
  return g_data_dir;
}

std::optional<std::filesystem::path> FindDataFile(std::string_view name) {
  if (!SafeName(name)) return std::nullopt;
  std::error_code ec;
  const std::filesystem::path exact = g_data_dir / std::string(name);
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  std::optional<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(g_data_dir, ec)) {
    const std::string candidate = entry.path().filename().string();
    if (!SameIgnoringCase(candidate, name) || !entry.is_regular_file(ec)) continue;
    // Several spellings of one name: take the first in byte order, the same on every run.
    if (!found || candidate < found->filename().string()) found = entry.path();
  }
  return found;
}

int IOResult() {
  return g_io_result;
}

void SetFileFaults(const FileFaults& faults) {
  g_faults = faults;
  g_reads_seen = 0;
}

std::string GetEnv(std::string_view name) {
  const char* v = std::getenv(std::string(name).c_str());
  return v != nullptr ? std::string(v) : std::string();
}

// ---- untyped files

struct BinaryFile::Impl {
  std::FILE* f = nullptr;
};

BinaryFile::~BinaryFile() {
  if (impl_ != nullptr) {
    if (impl_->f != nullptr) std::fclose(impl_->f);
    delete impl_;
  }
}

void BinaryFile::Assign(std::string_view name) {
  name_ = std::string(name);
}

bool BinaryFile::IsOpen() const {
  return impl_ != nullptr && impl_->f != nullptr;
}

bool BinaryFile::Reset(std::uint16_t record_size) {
  if (IsOpen()) {
    std::fclose(impl_->f);
    impl_->f = nullptr;
  }
  if (record_size == 0) return Done(IO_INVALID_FUNCTION) == IO_OK;
  const auto path = FindDataFile(name_);
  if (!path) return Done(IO_FILE_NOT_FOUND) == IO_OK;
  std::FILE* f = std::fopen(path->c_str(), "rb");
  if (f == nullptr) return Done(IO_FILE_NOT_FOUND) == IO_OK;
  if (impl_ == nullptr) impl_ = new Impl;
  impl_->f = f;
  record_size_ = record_size;
  return Done(IO_OK) == IO_OK;
}

bool BinaryFile::BlockRead(void* buffer, std::uint32_t count, std::uint32_t& done) {
  done = 0;
  if (!IsOpen()) return Done(IO_NOT_OPEN) == IO_OK;
  if (g_faults.read_code != 0 && g_reads_seen++ >= g_faults.reads_before_fault)
    return Done(g_faults.read_code) == IO_OK;
  const std::size_t bytes = std::size_t{count} * record_size_;
  const std::size_t got = std::fread(buffer, 1, bytes, impl_->f);
  if (got < bytes && std::ferror(impl_->f)) {
    std::clearerr(impl_->f);
    return Done(IO_READ_ERROR) == IO_OK;
  }
  done = static_cast<std::uint32_t>(got / record_size_);
  return Done(IO_OK) == IO_OK;
}

bool BinaryFile::Seek(std::uint32_t record) {
  if (!IsOpen()) return Done(IO_NOT_OPEN) == IO_OK;
  if (g_faults.seek_code != 0) return Done(g_faults.seek_code) == IO_OK;
  const long offset = static_cast<long>(std::uint64_t{record} * record_size_);
  if (std::fseek(impl_->f, offset, SEEK_SET) != 0) return Done(IO_READ_ERROR) == IO_OK;
  return Done(IO_OK) == IO_OK;
}

std::int64_t BinaryFile::FileSize() {
  if (!IsOpen()) {
    Done(IO_NOT_OPEN);
    return -1;
  }
  const long here = std::ftell(impl_->f);
  std::fseek(impl_->f, 0, SEEK_END);
  const long size = std::ftell(impl_->f);
  std::fseek(impl_->f, here, SEEK_SET);
  Done(IO_OK);
  return size / record_size_;
}

bool BinaryFile::Close() {
  if (!IsOpen()) return Done(IO_NOT_OPEN) == IO_OK;
  const int rc = std::fclose(impl_->f);
  impl_->f = nullptr;
  if (g_faults.close_code != 0) return Done(g_faults.close_code) == IO_OK;
  return Done(rc == 0 ? IO_OK : IO_READ_ERROR) == IO_OK;
}

// ---- text files: read whole on opening, then served line by line

struct TextFile::Impl {
  std::vector<char> text;  // up to the first Ctrl-Z
  std::size_t pos = 0;
  std::size_t end = 0;  // reading ends here (SetRange), else at the text's end
  bool open = false;
};

TextFile::~TextFile() {
  delete impl_;
}

void TextFile::Assign(std::string_view name) {
  name_ = std::string(name);
}

bool TextFile::IsOpen() const {
  return impl_ != nullptr && impl_->open;
}

bool TextFile::Reset() {
  if (impl_ == nullptr) impl_ = new Impl;
  impl_->open = false;
  impl_->text.clear();
  impl_->pos = 0;
  impl_->end = 0;
  const auto path = FindDataFile(name_);
  if (!path) return Done(IO_FILE_NOT_FOUND) == IO_OK;
  std::FILE* f = std::fopen(path->c_str(), "rb");
  if (f == nullptr) return Done(IO_FILE_NOT_FOUND) == IO_OK;
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    impl_->text.insert(impl_->text.end(), chunk, chunk + n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return Done(IO_READ_ERROR) == IO_OK;
  const auto eof = std::find(impl_->text.begin(), impl_->text.end(), CTRL_Z);
  impl_->text.erase(eof, impl_->text.end());
  impl_->end = impl_->text.size();
  impl_->open = true;
  return Done(IO_OK) == IO_OK;
}

bool TextFile::Eof() {
  if (!IsOpen()) {
    Done(IO_NOT_OPEN);
    return false;
  }
  Done(IO_OK);
  return impl_->pos >= impl_->end;
}

void TextFile::ReadLn(ANYSTR& line) {
  line = ANYSTR();
  if (!IsOpen()) {
    Done(IO_NOT_OPEN);
    return;
  }
  const auto& t = impl_->text;
  const std::size_t limit = impl_->end;
  std::size_t p = std::min(impl_->pos, limit);
  std::size_t end = p;
  while (end < limit && !(t[end] == '\r' && end + 1 < limit && t[end + 1] == '\n')) ++end;
  line = ANYSTR(std::string_view(t.data() + p, end - p));  // keeps the first 255
  impl_->pos = end < limit ? end + 2 : end;
  Done(IO_OK);
}

std::uint64_t TextFile::Tell() const {
  return IsOpen() ? impl_->pos : 0;
}

void TextFile::SetRange(std::uint64_t from, std::uint64_t to) {
  if (!IsOpen()) return;
  const std::size_t size = impl_->text.size();
  impl_->end = static_cast<std::size_t>(std::min<std::uint64_t>(to, size));
  impl_->pos = static_cast<std::size_t>(std::min<std::uint64_t>(from, impl_->end));
}

bool TextFile::Close() {
  if (!IsOpen()) return Done(IO_NOT_OPEN) == IO_OK;
  impl_->open = false;
  impl_->text.clear();
  impl_->pos = 0;
  impl_->end = 0;
  if (g_faults.close_code != 0) return Done(g_faults.close_code) == IO_OK;
  return Done(IO_OK) == IO_OK;
}

}  // namespace milim::platform
