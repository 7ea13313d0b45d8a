// The exercise menu and the difficulty menu.
#pragma once

namespace milim {

void DISPLAYTESTMENU();
void GETTESTLEVEL();

}  // namespace milim
