#include "diagnostics.h"

#include <algorithm>

namespace milim::author {

std::string FormatDiagnostic(const Diagnostic& d) {
  std::string s = d.file;
  if (d.line > 0) s += ":" + std::to_string(d.line);
  s += ": ";
  if (d.severity == Severity::kWarning) s += "warning: ";
  return s + d.message;
}

bool Diagnostics::HasErrors() const {
  return ErrorCount() > 0;
}

int Diagnostics::ErrorCount() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Diagnostic& d) {
    return d.severity == Severity::kError;
  }));
}

void Diagnostics::Print(std::ostream& out) const {
  for (const Diagnostic& d : items_) out << FormatDiagnostic(d) << '\n';
}

}  // namespace milim::author
