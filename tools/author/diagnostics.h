// Problems found in a source or exercise file, each tied to a file and a line.
#pragma once

#include <cstddef>
#include <limits>
#include <ostream>
#include <set>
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
  // warning, or an error when the rules are strict. The same breach found twice on one line (a
  // row and its odd word) is told once.
  void Rule(int line, std::string message);
  void Add(int line, Severity severity, std::string message);

  void set_strict(bool strict) { strict_ = strict; }
  bool strict() const { return strict_; }
  // Keeps at most `most` problems; the others are only counted (a file of a million bad lines
  // must not give a million messages).
  void set_limit(std::size_t most) { limit_ = most; }

  const std::string& file() const { return file_; }
  // The problems kept.
  const std::vector<Diagnostic>& all() const { return items_; }
  // Those, and a last line that counts the ones not kept.
  std::vector<Diagnostic> Report() const;
  bool HasErrors() const { return errors_ > 0; }
  int ErrorCount() const { return errors_; }
  void Print(std::ostream& out) const;

 private:
  std::string file_;
  bool strict_ = false;
  std::size_t limit_ = std::numeric_limits<std::size_t>::max();
  std::vector<Diagnostic> items_;
  int errors_ = 0;
  std::size_t dropped_ = 0;
  int dropped_errors_ = 0;
  int rule_line_ = -1;  // the line of the rules in rules_seen_
  std::set<std::string> rules_seen_;
};

}  // namespace milim::author
