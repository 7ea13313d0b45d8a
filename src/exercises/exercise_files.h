// The exercise data files: their names, opening them, and loading one screen of items or rows.
#pragma once

#include <string_view>

#include "shell/tvartyp.h"

namespace milim {

// One item screen into TESTDATA and BANKDATA, the bank shuffled.
void LOADTESTDATA();
// One odd-word-out screen into OUTROWS.
void LOADOUTWORDDATA();
// The name of the data file: PREFIX, the level digit TESTLEVEL, ".Txt".
STRINGWORD TestFileName(std::string_view PREFIX);
// Opens the data file of the running exercise in FILEPTR. When it cannot be opened, shows the
// missing-file screen until a key is pressed and returns false: the run then has no screens.
bool OpenTestFile(std::string_view PREFIX);

}  // namespace milim
