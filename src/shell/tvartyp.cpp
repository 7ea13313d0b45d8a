#include "shell/tvartyp.h"

namespace milim {

TvartypState TVARTYP;

void ResetTvartyp() { TVARTYP = TvartypState{}; }

}  // namespace milim
