#include "exercises/exercise_text.h"

#include "platform/platform.h"
#include "platform/utf8.h"

namespace milim {

namespace {

constexpr std::string_view BOM = "\xEF\xBB\xBF";
constexpr char CTRL_Z = 0x1A;

std::string_view TrimBlanks(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The first line that is not blank and not a comment is "kind", blanks and ':' (any line ends,
// a byte-order mark allowed): how a source begins. milim-author also takes the keyword in other
// letter cases; such a source is still known here by its Hebrew.
bool StartsWithKindLine(std::string_view s) {
  if (s.starts_with(BOM)) s.remove_prefix(BOM.size());
  while (!s.empty()) {
    const std::size_t end = s.find_first_of("\r\n");
    const std::string_view line = TrimBlanks(s.substr(0, end));
    s.remove_prefix(end == std::string_view::npos ? s.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (!line.starts_with("kind")) return false;
    const std::string_view rest = TrimBlanks(line.substr(4));
    return rest.starts_with(':');
  }
  return false;
}

// UTF-8 throughout (a character cut at the end of the part read is allowed) with a Hebrew
// letter or point somewhere.
bool IsHebrewUtf8(std::string_view s) {
  bool hebrew = false;
  for (std::size_t i = 0; i < s.size();) {
    const Utf8Step step = NextUtf8(s, i);
    if (step.length == 0) return hebrew && s.size() - i < 4 && s.size() >= kExerciseTextProbe;
    if (step.cp >= 0x0590 && step.cp <= 0x05FF) hebrew = true;
    i += step.length;
  }
  return hebrew;
}

bool HoldsGameLines(std::string_view s) {
  int lines = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '\n') {
      if (i == 0 || s[i - 1] != '\r') return false;
      ++lines;
    } else if (c == CTRL_Z || (c < 0x20 && c != '\r' && c != '\t')) {
      break;
    }
  }
  return lines > 0;
}

}  // namespace

ExerciseText ClassifyExerciseText(std::string_view start) {
  if (StartsWithKindLine(start) || IsHebrewUtf8(start)) return ExerciseText::kSource;
  return HoldsGameLines(start) ? ExerciseText::kGameFile : ExerciseText::kOther;
}

std::optional<ExerciseText> ClassifyExerciseFile(const std::filesystem::path& path) {
  const auto start = platform::ReadFileStart(path, kExerciseTextProbe);
  if (!start) return std::nullopt;
  return ClassifyExerciseText(*start);
}

}  // namespace milim
