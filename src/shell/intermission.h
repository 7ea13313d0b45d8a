// The intermission screen shown between exercise screens and after the results.
#pragma once

namespace milim {

void DISPLAYFIRSTSCREEN();

}  // namespace milim
