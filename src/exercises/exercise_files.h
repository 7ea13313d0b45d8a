// The exercise data files: their names, opening them, and loading one screen of items or rows.
#pragma once

#include <string_view>

#include "kinds/exercise_kinds.h"
#include "shell/tvartyp.h"

namespace milim {

// One item screen into TESTDATA and BANKDATA, the bank shuffled.
void LOADTESTDATA();
// One odd-word-out screen into OUTROWS.
void LOADOUTWORDDATA();
// Entry `slot` (1..the kind's screen.entries) of the screen on show, where its layout's loader
// put it: a row of OUTROWS for odd word out, else an item of TESTDATA.
const TWOWORD& ScreenEntry(kinds::Layout layout, int slot);
// The name of the data file: PREFIX, the level digit TESTLEVEL, ".Txt".
STRINGWORD TestFileName(std::string_view PREFIX);
// Opens the data file of the running exercise in FILEPTR, its screens `screen_lines` lines
// each (the kind's screen form: LOADTESTDATA reads an item screen, LOADOUTWORDDATA a row
// screen). When it cannot be opened, shows the missing-file screen until a key is pressed and
// returns false: the run then has no screens; an exercise source in its place is refused in the
// same way, with the screen that says so (SourceFileScreen).
bool OpenTestFile(std::string_view PREFIX, int screen_lines = kinds::kItemScreen.Lines());

// The screens of the exercise's data file (PREFIX at the level TESTLEVEL), counted as a run
// reads them: a screen starts every `screen_lines` lines while the file has more, so that a
// part-screen at its end counts as one. 0 when it cannot be read.
int CountTestFileScreens(std::string_view PREFIX, int screen_lines);

// With the shuffle on, a run shows the file's screens in a random order from the run time's
// generator (a fixed seed repeats it); each whole screen comes once, and a part-screen at the
// file's end stays last. Off (the default), a run reads the file from its start.
void SetShuffleScreens(bool on);

}  // namespace milim
