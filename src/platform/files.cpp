// Files of the data folders: case-insensitive lookup, untyped files read in records, text
// files read line by line, the result code of the last operation.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <system_error>
#include <utility>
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

std::vector<std::filesystem::path> g_data_dirs = {"."};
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

// A plain file name: nothing that could lead out of the data directory.
bool SafeName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\\\0:", 4)) == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

// A folder's names, read once and looked up by their folded spelling, so that a folder of many
// files is not read again for every file opened. The list is read again when the
// folder has changed since (its modification time), and while that time is too recent to
// tell a change made just after the listing from one made just before.
class FolderNames {
 public:
  using Range =
      std::pair<std::vector<std::string>::const_iterator, std::vector<std::string>::const_iterator>;

  void Forget() {
    listed_ = false;
    names_.clear();
  }

  // The names that fold to `name`, in byte order.
  Range Find(const std::filesystem::path& dir, std::string_view name) {
    if (!Fresh(dir)) List(dir);
    return std::equal_range(names_.cbegin(), names_.cend(), name, FoldedLess{});
  }

 private:
  // Orders by the folded spelling (a name against a looked-up one), then (between names) by
  // the bytes, so that the spellings of one name stand together in byte order.
  struct FoldedLess {
    static int Compare(std::string_view a, std::string_view b) {
      const std::size_t n = std::min(a.size(), b.size());
      for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(Fold(a[i]));
        const auto y = static_cast<unsigned char>(Fold(b[i]));
        if (x != y) return x < y ? -1 : 1;
      }
      return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    bool operator()(std::string_view a, std::string_view b) const { return Compare(a, b) < 0; }
    bool operator()(const std::string& a, const std::string& b) const {
      const int c = Compare(a, b);
      return c != 0 ? c < 0 : a < b;
    }
  };

  bool Fresh(const std::filesystem::path& dir) const {
    if (!listed_) return false;
    std::error_code ec;
    const auto changed = std::filesystem::last_write_time(dir, ec);
    return !ec && changed == changed_ && listed_at_ - changed > std::chrono::seconds(2);
  }

  void List(const std::filesystem::path& dir) {
    names_.clear();
    std::error_code ec;
    changed_ = std::filesystem::last_write_time(dir, ec);
    listed_at_ = std::filesystem::file_time_type::clock::now();
    listed_ = !ec;
    // readdir rather than a directory_iterator: a folder of many names is read several times
    // faster without a path made for each.
    if (DIR* d = ::opendir(dir.c_str())) {
      while (const dirent* entry = ::readdir(d)) names_.emplace_back(entry->d_name);
      ::closedir(d);
    } else {
      listed_ = false;
    }
    std::sort(names_.begin(), names_.end(), FoldedLess{});
  }

  bool listed_ = false;
  std::filesystem::file_time_type changed_{};
  std::filesystem::file_time_type listed_at_{};
  std::vector<std::string> names_;  // in FoldedLess order
};

// The names of each folder looked in (the data folders, and those the start looks at).
std::map<std::filesystem::path, FolderNames> g_folder_names;

// Opens `path` for reading when it is a regular file. The check is made on the file opened, and
// the open itself never waits: a named pipe or a device put in a file's place is refused, not
// read (or waited on for a writer).
std::FILE* OpenRegularFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) ::close(fd);
  return f;
}

}  // namespace

void ResetFiles() {
  g_io_result = IO_OK;
  g_faults = FileFaults{};
  g_reads_seen = 0;
  g_folder_names.clear();
}

void SetDataDir(const std::filesystem::path& dir) {
  SetDataDirs({dir});
}

void SetDataDirs(std::vector<std::filesystem::path> dirs) {
  g_data_dirs = std::move(dirs);
  g_folder_names.clear();
}

std::optional<std::filesystem::path> FindFileIn(const std::filesystem::path& dir,
                                                std::string_view name) {
  if (!SafeName(name)) return std::nullopt;
  std::error_code ec;
  // By its name first: a folder that may be entered but not listed still gives its files.
  const std::filesystem::path exact = dir / std::string(name);
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  // Several spellings of one name: the first in byte order that is a file, the same on every
  // run.
  const auto [first, last] = g_folder_names[dir].Find(dir, name);
  for (auto it = first; it != last; ++it) {
    std::filesystem::path path = dir / *it;
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> FindDataFile(std::string_view name) {
  for (const std::filesystem::path& dir : g_data_dirs)
    if (auto path = FindFileIn(dir, name)) return path;
  return std::nullopt;
}

std::optional<std::string> ReadFileStart(const std::filesystem::path& file, std::size_t max) {
  std::FILE* f = OpenRegularFile(file);
  if (f == nullptr) return std::nullopt;
  std::string bytes(max, '\0');
  const std::size_t got = std::fread(bytes.data(), 1, max, f);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  bytes.resize(got);
  return bytes;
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
  std::FILE* f = OpenRegularFile(*path);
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

// ---- text files: read line by line through a small buffer, so that a file of any size takes
// no more memory than one line of it, and a signal is acted on between two of its reads

struct TextFile::Impl {
  std::FILE* f = nullptr;
  std::array<char, 4096> buffer{};
  std::size_t pos = 0, len = 0;
  std::uint64_t base = 0;               // the file offset of buffer[0]
  std::uint64_t limit = UINT64_MAX;     // reading ends at this offset (SetRange)
  std::uint64_t text_end = UINT64_MAX;  // where the first Ctrl-Z, the real end or a fault was met
  bool failed = false;                  // reading failed: the file ends there

  void Shut() {
    if (f != nullptr) std::fclose(f);
    f = nullptr;
    pos = len = 0;
    base = 0;
    limit = text_end = UINT64_MAX;
    failed = false;
  }
  std::uint64_t Offset() const { return base + pos; }
  // The next character, or -1 at the end of the file.
  int Peek() {
    if (Offset() >= std::min(limit, text_end)) return -1;
    if (pos == len) {
      // A line of gigabytes is read buffer by buffer: a signal that came meanwhile ends the
      // program here, as it would at the next look for input.
      CheckTermination();
      base += len;
      pos = 0;
      len = std::fread(buffer.data(), 1, buffer.size(), f);
      if (len == 0) {
        failed = std::ferror(f) != 0;
        text_end = Offset();
        return -1;
      }
    }
    if (buffer[pos] == CTRL_Z) {
      text_end = Offset();
      return -1;
    }
    return static_cast<unsigned char>(buffer[pos]);
  }
  int Next() {
    const int c = Peek();
    if (c >= 0) ++pos;
    return c;
  }
  // Reading goes on at `from` and ends at `to`. The text still ends at a Ctrl-Z or the real
  // end once they have been read, so a range past them reads as empty.
  void Seek(std::uint64_t from, std::uint64_t to) {
    limit = to;
    base = from;
    pos = len = 0;
    if (from >= text_end) return;
    if (from > static_cast<std::uint64_t>(LONG_MAX) ||
        std::fseek(f, static_cast<long>(from), SEEK_SET) != 0) {
      failed = true;
      text_end = from;
    }
  }
};

TextFile::~TextFile() {
  if (impl_ != nullptr) impl_->Shut();
  delete impl_;
}

void TextFile::Assign(std::string_view name) {
  name_ = std::string(name);
}

bool TextFile::IsOpen() const {
  return impl_ != nullptr && impl_->f != nullptr;
}

bool TextFile::Reset() {
  if (impl_ == nullptr) impl_ = new Impl;
  impl_->Shut();
  const auto path = FindDataFile(name_);
  if (!path) return Done(IO_FILE_NOT_FOUND) == IO_OK;
  impl_->f = OpenRegularFile(*path);
  if (impl_->f == nullptr) return Done(IO_FILE_NOT_FOUND) == IO_OK;
  // The first read tells a file that cannot be read at all.
  impl_->Peek();
  if (impl_->failed) {
    impl_->Shut();
    return Done(IO_READ_ERROR) == IO_OK;
  }
  return Done(IO_OK) == IO_OK;
}

bool TextFile::Eof() {
  if (!IsOpen()) {
    Done(IO_NOT_OPEN);
    return false;
  }
  Done(IO_OK);
  return impl_->Peek() < 0;
}

void TextFile::ReadLn(ANYSTR& line) {
  line = ANYSTR();
  if (!IsOpen()) {
    Done(IO_NOT_OPEN);
    return;
  }
  char kept[255];
  std::size_t n = 0;
  auto keep = [&](int c) {
    if (n < sizeof kept) kept[n++] = static_cast<char>(c);
  };
  for (int c = impl_->Next(); c >= 0; c = impl_->Next()) {
    if (c == '\r') {
      if (impl_->Peek() == '\n') {
        impl_->Next();
        break;
      }
    }
    keep(c);
  }
  line = ANYSTR(std::string_view(kept, n));
  Done(impl_->failed ? IO_READ_ERROR : IO_OK);
}

std::uint64_t TextFile::Tell() const {
  return IsOpen() ? impl_->Offset() : 0;
}

void TextFile::SetRange(std::uint64_t from, std::uint64_t to) {
  if (!IsOpen()) return;
  impl_->Seek(from, to);
}

bool TextFile::Close() {
  if (!IsOpen()) return Done(IO_NOT_OPEN) == IO_OK;
  impl_->Shut();
  if (g_faults.close_code != 0) return Done(g_faults.close_code) == IO_OK;
  return Done(IO_OK) == IO_OK;
}

}  // namespace milim::platform
