/*
 * Collects problems up to a limit and formats them for printing. Every problem passes through Add,
 * which counts errors even when it drops the text, so HasErrors stays right under any limit.
 */
#include "diagnostics.h"

namespace milim::author {

std::string FormatDiagnostic(const Diagnostic& d) {
  std::string s = d.file;
  if (d.line > 0) s += ":" + std::to_string(d.line);
  s += ": ";
  if (d.severity == Severity::kWarning) s += "warning: ";
  return s + d.message;
}

void Diagnostics::Rule(int line, std::string message) {
  if (line != rule_line_) {
    rule_line_ = line;
    rules_seen_.clear();
  }
  // Only the current line's messages are remembered, so a breach is told again if the rules leave
  // a line and later come back to it.
  if (!rules_seen_.insert(message).second) return;
  Add(line, strict_ ? Severity::kError : Severity::kWarning, std::move(message));
}

void Diagnostics::Add(int line, Severity severity, std::string message) {
  if (severity == Severity::kError) ++errors_;
  if (items_.size() < limit_) {
    items_.push_back({file_, line, severity, std::move(message)});
    return;
  }
  ++dropped_;
  if (severity == Severity::kError) ++dropped_errors_;
}

std::vector<Diagnostic> Diagnostics::Report() const {
  std::vector<Diagnostic> report = items_;
  if (dropped_ > 0) {
    report.push_back({file_, 0, dropped_errors_ > 0 ? Severity::kError : Severity::kWarning,
                      std::to_string(dropped_) + " more problems are not shown (" +
                          std::to_string(dropped_errors_) + " of them errors)"});
  }
  return report;
}

void Diagnostics::Print(std::ostream& out) const {
  for (const Diagnostic& d : Report()) out << FormatDiagnostic(d) << '\n';
}

}  // namespace milim::author
