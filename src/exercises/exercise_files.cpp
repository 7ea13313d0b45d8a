// The exercise data files: the file name, opening, and loading one screen at a time.
#include "exercises/exercise_files.h"

#include <cstdint>

#include "exercises/exercise_text.h"
#include "exercises/genlib.h"
#include "exercises/points_block.h"
#include "exercises/screen_order.h"
#include "exercises/testlib.h"
#include "platform/platform.h"

namespace milim {

namespace {

// A shuffled run: the order of its file's whole screens, where they start, and the place in the
// order of the screen being read. A part-screen at the file's end comes after the whole ones.
struct ScreenOrderState {
  bool shuffle = false;
  ShuffledOrder order;
  ScreenStarts starts;
  int screen_lines = 0;
  std::uint64_t whole = 0;  // whole screens
  bool part = false;        // and a part-screen after them
  std::uint64_t end = 0;    // where the file's text ends
  std::uint64_t next = 0;   // the place being read
  // The line (from 0) that FILEPTR reads next, in any order: each text gets its line's points.
  int line = 0;
};
ScreenOrderState g_order;
[[maybe_unused]] const bool RESET_REGISTERED = platform::RegisterStateReset([] { g_order = {}; });

// Sets the open FILEPTR to the start of `screen` (its number in the file): at the mark before
// it, then over the lines of the screens between.
void GoToScreen(std::uint64_t screen) {
  auto& f = TVARTYP.FILEPTR;
  const auto [marked, offset] = g_order.starts.MarkBefore(screen);
  f.SetRange(offset, g_order.end);
  STRINGWORD line;
  for (std::uint64_t n = (screen - marked) * static_cast<std::uint64_t>(g_order.screen_lines);
       n > 0; --n)
    f.ReadLn(line);
  g_order.line = static_cast<int>(screen) * g_order.screen_lines;
}

// Sets the file to the screen at `place` of the run's order, or, past the last, to the end.
void GoToPlace(std::uint64_t place) {
  g_order.next = place;
  if (place < g_order.whole) {
    GoToScreen(g_order.order.At(place));
  } else if (place == g_order.whole && g_order.part) {
    GoToScreen(g_order.whole);
  } else {
    TVARTYP.FILEPTR.SetRange(g_order.end, g_order.end);
  }
}

// Finds where each screen of the open FILEPTR starts (marks of them: ScreenStarts), draws the
// order of the whole screens (a part-screen at the end stays last, so that it is read as it
// would be at the end) and sets the file to the first of them.
void ShuffleScreens(int screen_lines) {
  auto& f = TVARTYP.FILEPTR;
  g_order.starts.Clear();
  g_order.screen_lines = screen_lines;
  STRINGWORD line;
  std::uint64_t screens = 0;
  int in_screen = 0;
  for (; !f.Eof(); in_screen = (in_screen + 1) % screen_lines) {
    if (in_screen == 0) g_order.starts.Add(screens++, f.Tell());
    f.ReadLn(line);
  }
  g_order.end = f.Tell();
  g_order.part = in_screen != 0;
  g_order.whole = screens - (g_order.part ? 1 : 0);
  g_order.order.Draw(g_order.whole);
  if (screens == 0) return;  // an empty file stays at its end
  GoToPlace(0);
}

// After a screen is read: a shuffled run goes on with the next screen of its order.
void NextScreen() {
  if (g_order.shuffle) GoToPlace(g_order.next + 1);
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
  // A teacher's source in the file's place would show as garbage: it is refused, saying what it
  // is and how to build the game's file from it.
  if (const auto path = platform::FindDataFile(name.view());
      path && ClassifyExerciseFile(*path) == ExerciseText::kSource) {
    SourceFileScreen(*path, name);
    return false;
  }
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

int CountTestFileScreens(std::string_view PREFIX, int screen_lines) {
  platform::TextFile f;
  f.Assign(TestFileName(PREFIX).view());
  if (!f.Reset()) return 0;
  STRINGWORD line;
  int screens = 0;
  for (int lines = 0; !f.Eof(); ++lines) {
    if (lines % screen_lines == 0) ++screens;
    f.ReadLn(line);
  }
  f.Close();
  return screens;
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

const TWOWORD& ScreenEntry(kinds::Layout layout, int slot) {
  return layout == kinds::Layout::kOddWordOut ? TESTLIB.OUTROWS[slot] : TVARTYP.TESTDATA[slot];
}

}  // namespace milim
