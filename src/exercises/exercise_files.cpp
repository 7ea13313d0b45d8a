// The exercise data files: the file name, opening, and loading one screen at a time.
#include "exercises/exercise_files.h"

#include "exercises/genlib.h"
#include "exercises/testlib.h"
#include "platform/platform.h"

namespace milim {

namespace {

// Reads the four lines of one item or row; a freshly read item is open and has no errors.
void ReadItem(TWOWORD& item) {
  auto& f = TVARTYP.FILEPTR;
  f.ReadLn(item.BASEWORD);
  f.ReadLn(item.GBASE);
  f.ReadLn(item.FITWORD);
  f.ReadLn(item.GFIT);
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

bool OpenTestFile(std::string_view PREFIX) {
  const STRINGWORD name = TestFileName(PREFIX);
  auto& f = TVARTYP.FILEPTR;
  if (f.IsOpen()) f.Close();
  f.Assign(name.view());
  if (f.Reset()) return true;
  MissingFileScreen(name);
  return false;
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
      ++j;
    } else {
      f.ReadLn(slot.WRD);
      f.ReadLn(slot.GWRD);
    }
    slot.FILL = true;
  }

  T.TESTDATAPTR = 1;
  T.BANKDATAPTR = 1;
  T.QUITTEST = false;
}

void LOADOUTWORDDATA() {
  auto& f = TVARTYP.FILEPTR;
  for (int i = 1; i <= 9 && !f.Eof(); ++i) ReadItem(TESTLIB.OUTROWS[i]);
  TESTLIB.ROWPTR = 1;
  TESTLIB.WORDPTR = 1;
  TVARTYP.QUITTEST = false;
}

}  // namespace milim
