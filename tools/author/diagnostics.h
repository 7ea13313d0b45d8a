// Problems found in a source or exercise file, each tied to a file and a line.
#pragma once

#include <ostream>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace milim::author {

enum class Severity { kError, kWarning };

struct Diagnostic {
  std::string file;
  int line = 0;  // 1-based; 0 for problems of a whole file (pictures)
  Severity severity = Severity::kError;
  std::string message;
};

// "file:line: message" for errors, "file:line: warning: message" for warnings.
std::string FormatDiagnostic(const Diagnostic& d);

class Diagnostics {
 public:
  explicit Diagnostics(std::string file = {}) : file_(std::move(file)) {}

  void Error(int line, std::string message) { Add(line, Severity::kError, std::move(message)); }
  void Warning(int line, std::string message) { Add(line, Severity::kWarning, std::move(message)); }
  // A breach of the content rules (odd-word places, blank lengths, pointing, spelling): a
  // warning, or an error when the rules are strict.
  // The same breach found twice on one line (a row and its odd word) is told once.
  void Rule(int line, std::string message) {
    if (!rules_seen_.emplace(line, message).second) return;
    Add(line, strict_ ? Severity::kError : Severity::kWarning, std::move(message));
  }
  void Add(int line, Severity severity, std::string message) {
    items_.push_back({file_, line, severity, std::move(message)});
  }
  void Append(const Diagnostics& other) {
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
  }

  void set_strict(bool strict) { strict_ = strict; }
  bool strict() const { return strict_; }
  const std::string& file() const { return file_; }
  const std::vector<Diagnostic>& all() const { return items_; }
  bool HasErrors() const;
  int ErrorCount() const;
  void Print(std::ostream& out) const;

 private:
  std::string file_;
  bool strict_ = false;
  std::set<std::pair<int, std::string>> rules_seen_;
  std::vector<Diagnostic> items_;
};

}  // namespace milim::author
