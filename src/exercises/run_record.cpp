// The record of a named pupil's run, made from what the run loop and the answer checks tell.
#include "exercises/run_record.h"

#include <array>
#include <fstream>
#include <sstream>

#include "exercises/exercise_files.h"
#include "exercises/results.h"
#include "platform/cp862.h"
#include "platform/platform.h"
#include "platform/reading_order.h"
#include "platform/sha256.h"
#include "shell/tvartyp.h"

namespace milim {

namespace {

// The note on the results screen's console line ("the results were not saved!"), display order.
constexpr auto NOT_SAVED = "!ורמשנ אל תואצותה"_cp862;
constexpr int NOTE_ROW = 23;

// The level menu's names, by the level digit of the file's name ('1' hard .. '3' easy).
constexpr std::array<const char*, 3> LEVEL_NAMES = {"קשה", "בינונית", "קלה"};

constexpr int MAX_SLOTS = 9;

struct RunRecordState {
  std::string pupil;
  RecordSink* sink = nullptr;
  bool running = false;  // between a run's start and its end
  kinds::Layout layout = kinds::Layout::kMatching;
  int entries = 0;  // the entries of its screens (kinds::ScreenForm)
  std::uint64_t started_ns = 0;
  RunRecord record;
  // The items of the screen on show: the index in record.items of each slot, -1 for none.
  std::array<int, MAX_SLOTS + 1> slot_item{};
  bool note = false;  // the last record could not be kept: the results screen says so
};
RunRecordState g_run_record;
[[maybe_unused]] const bool RESET_REGISTERED =
    platform::RegisterStateReset([] { g_run_record = {}; });

std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string Reading(const STRINGWORD& text) {
  return Trimmed(platform::ReadingOrderUtf8(text.view()));
}

// The file as the game opened it: its own name (whatever its letter case) and its content's hash.
void DescribeFile(const std::string& name, RunRecord& r) {
  r.file = name;
  const std::optional<std::filesystem::path> path = platform::FindDataFile(name);
  if (!path) return;
  r.file = path->filename().string();
  std::ifstream in(*path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.good() || in.eof()) r.file_hash = platform::Sha256Hex(bytes.str()).substr(0, 12);
}

ItemRecord* ItemAt(int slot) {
  auto& s = g_run_record;
  if (!s.running || slot < 1 || slot > MAX_SLOTS || s.slot_item[slot] < 0) return nullptr;
  return &s.record.items[static_cast<std::size_t>(s.slot_item[slot])];
}

bool Settled(const ItemRecord& item) {
  return item.solved || item.answer_shown;
}

}  // namespace

void SetRecordedPupil(const std::string& pupil, RecordSink* sink) {
  g_run_record.pupil = pupil;
  g_run_record.sink = pupil.empty() ? nullptr : sink;
}

bool RecordingRuns() {
  return g_run_record.sink != nullptr;
}

void RecordRunBegins(const kinds::ExerciseKind& kind) {
  auto& s = g_run_record;
  s.note = false;
  if (s.sink == nullptr) return;
  s.running = true;
  s.layout = kind.layout;
  s.entries = kind.screen.entries;
  s.started_ns = platform::ProgramTimeNs();
  s.slot_item.fill(-1);
  RunRecord& r = s.record;
  r = {};
  r.pupil = s.pupil;
  r.exercise = Reading(STRINGWORD(kind.menu_text));
  const std::uint8_t level = TVARTYP.TESTLEVEL;
  if (level >= '1' && level <= '3') {
    r.level = LEVEL_NAMES[level - '1'];
    r.level_number = '4' - level;
  }
  r.kind = std::string(kind.keyword);
  DescribeFile(TestFileName(kind.prefix).str(), r);
}

void RecordScreenShown() {
  auto& s = g_run_record;
  if (!s.running) return;
  RunRecord& r = s.record;
  ++r.screens;
  s.slot_item.fill(-1);
  for (int slot = 1; slot <= s.entries; ++slot) {
    const TWOWORD& entry = ScreenEntry(s.layout, slot);
    // A screen cut short by the file's end keeps the earlier screen's items in its last places:
    // one already done there is not met again.
    if (entry.DONE || entry.BASEWORD.length() == 0) continue;
    s.slot_item[slot] = static_cast<int>(r.items.size());
    r.items.push_back(
        {r.screens, Reading(entry.BASEWORD), Reading(entry.FITWORD), 0, false, false});
  }
}

void RecordScreenEnds(bool by_esc) {
  auto& s = g_run_record;
  if (!s.running || by_esc) return;
  for (int slot = 1; slot <= MAX_SLOTS; ++slot) {
    const ItemRecord* item = ItemAt(slot);
    if (item != nullptr && !Settled(*item)) {
      ++s.record.screens_paged;
      return;
    }
  }
}

void RecordRunEnds(bool by_esc) {
  auto& s = g_run_record;
  if (!s.running) return;
  s.running = false;
  RunRecord& r = s.record;
  const auto& T = TVARTYP;
  r.answers = T.ANSWERNUM;
  r.right_answers = T.GOODANSWER;
  if (T.ANSWERNUM > 0) r.score = ScoreOf(T.GOODANSWER, T.ANSWERNUM);
  r.seconds =
      static_cast<long>((platform::ProgramTimeNs() - s.started_ns + 500'000'000) / 1'000'000'000);
  r.left_early = by_esc;
  s.note = s.sink->Keep(r).has_value();
}

void RecordWrongTry(int slot) {
  if (ItemRecord* item = ItemAt(slot); item != nullptr && !Settled(*item)) ++item->wrong_tries;
}

void RecordRightAnswer(int slot) {
  if (ItemRecord* item = ItemAt(slot); item != nullptr && !Settled(*item)) item->solved = true;
}

void RecordAnswerShown(int slot) {
  if (ItemRecord* item = ItemAt(slot); item != nullptr && !Settled(*item))
    item->answer_shown = true;
}

void ShowRecordNote() {
  if (g_run_record.note) platform::ConsoleShowLine(NOTE_ROW, NOT_SAVED.view());
}

}  // namespace milim
