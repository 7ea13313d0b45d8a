// The exercise data files: the file name, opening, and loading one screen at a time.
#include "exercises/exercise_files.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "exercises/genlib.h"
#include "exercises/points_block.h"
#include "exercises/testlib.h"
#include "platform/platform.h"

namespace milim {

namespace {

// A screen of the file: its byte range, and the line (from 0) it starts on.
struct ScreenRange {
  std::uint64_t from, to;
  int first_line;
};

// The order of a shuffled run: its screens, and the next one to read; and the line (from 0)
// that FILEPTR reads next, which gives each text its line's points.
struct ScreenOrderState {
  bool shuffle = false;
  std::vector<ScreenRange> screens;
  std::size_t next = 0;
  int line = 0;
};
ScreenOrderState g_order;
[[maybe_unused]] const bool RESET_REGISTERED = platform::RegisterStateReset([] { g_order = {}; });

// Finds where each screen of the open FILEPTR starts, puts the whole screens in a random order
// (a part-screen at the end stays last, so that it is read as it would be at the end) and sets
// the file to the first of them.
void ShuffleScreens(int screen_lines) {
  auto& f = TVARTYP.FILEPTR;
  g_order.screens.clear();
  g_order.next = 0;
  STRINGWORD line;
  std::vector<std::uint64_t> starts;
  int lines = 0;
  for (; !f.Eof(); ++lines) {
    if (lines % screen_lines == 0) starts.push_back(f.Tell());
    f.ReadLn(line);
  }
  const std::uint64_t end = f.Tell();
  for (std::size_t i = 0; i < starts.size(); ++i)
    g_order.screens.push_back({starts[i], i + 1 < starts.size() ? starts[i + 1] : end,
                               static_cast<int>(i) * screen_lines});
  std::size_t whole = g_order.screens.size();
  if (lines % screen_lines != 0) --whole;
  // Fisher-Yates; the generator draws below 65536, enough for any file a class uses.
  for (std::size_t i = whole; i > 1; --i)
    std::swap(g_order.screens[i - 1],
              g_order.screens[platform::Random(static_cast<std::uint16_t>(i))]);
  if (g_order.screens.empty()) return;  // an empty file stays at its end
  f.SetRange(g_order.screens[0].from, g_order.screens[0].to);
  g_order.line = g_order.screens[0].first_line;
}

// After a screen is read: a shuffled run goes on with the next screen of its order.
void NextScreen() {
  if (!g_order.shuffle || g_order.next + 1 >= g_order.screens.size()) return;
  const ScreenRange& screen = g_order.screens[++g_order.next];
  TVARTYP.FILEPTR.SetRange(screen.from, screen.to);
  g_order.line = screen.first_line;
}

// Reads a text line, with the points of the full view that its mark line cannot carry, and its
// mark line.
void ReadText(STRINGWORD& text, STRINGWORD& points, STRINGWORD& marks) {
  auto& f = TVARTYP.FILEPTR;
  points = TextLinePoints(g_order.line / 2 + 1);
  f.ReadLn(text);
  f.ReadLn(marks);
  g_order.line += 2;
}

// Reads the four lines of one item or row; a freshly read item is open and has no errors.
void ReadItem(TWOWORD& item) {
  ReadText(item.BASEWORD, item.base_points, item.GBASE);
  ReadText(item.FITWORD, item.fit_points, item.GFIT);
  item.ERRORCOUNT = 0;
  item.DONE = false;
}

}  // namespace

STRINGWORD TestFileName(std::string_view PREFIX) {
  STRINGWORD name(PREFIX);
  name += static_cast<char>(TVARTYP.TESTLEVEL);
  name += ".Txt";
  return name;
}

bool OpenTestFile(std::string_view PREFIX, int screen_lines) {
  const STRINGWORD name = TestFileName(PREFIX);
  auto& f = TVARTYP.FILEPTR;
  if (f.IsOpen()) f.Close();
  f.Assign(name.view());
  if (f.Reset()) {
    g_order.line = 0;
    OpenPointsBlock(name.view());
    if (g_order.shuffle) ShuffleScreens(screen_lines);
    return true;
  }
  MissingFileScreen(name);
  return false;
}

void SetShuffleScreens(bool on) {
  g_order.shuffle = on;
}

void LOADTESTDATA() {
  auto& T = TVARTYP;
  auto& f = T.FILEPTR;
  for (auto& slot : T.BANKDATA) slot.FILL = false;

  // Items: the end test comes before each item, never between its four lines, so a file that
  // ends inside a screen leaves the later items as the previous screen had them.
  for (int i = 1; i <= 5 && !f.Eof(); ++i) ReadItem(T.TESTDATA[i]);

  // The bank: the five answers first, then the four distractors from the file, each dropped into
  // a random slot; a taken slot passes the entry on to the next free slot upwards, 9 wrapping to
  // 1. The end test comes before every entry, the answers included.
  int j = 1;
  for (int k = 1; k <= 9 && !f.Eof(); ++k) {
    int s = 1 + platform::Random(9);
    while (T.BANKDATA[s].FILL) s = s % 9 + 1;
    BANKREC& slot = T.BANKDATA[s];
    if (j <= 5) {
      slot.WRD = T.TESTDATA[j].FITWORD;
      slot.GWRD = T.TESTDATA[j].GFIT;
      slot.wrd_points = T.TESTDATA[j].fit_points;
      ++j;
    } else {
      ReadText(slot.WRD, slot.wrd_points, slot.GWRD);
    }
    slot.FILL = true;
  }

  T.TESTDATAPTR = 1;
  T.BANKDATAPTR = 1;
  T.QUITTEST = false;
  NextScreen();
}

void LOADOUTWORDDATA() {
  auto& f = TVARTYP.FILEPTR;
  for (int i = 1; i <= 9 && !f.Eof(); ++i) ReadItem(TESTLIB.OUTROWS[i]);
  TESTLIB.ROWPTR = 1;
  TESTLIB.WORDPTR = 1;
  TVARTYP.QUITTEST = false;
  NextScreen();
}

}  // namespace milim
