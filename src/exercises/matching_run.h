// The matching exercises' run (pairs, opposites, synonyms).
#pragma once

namespace milim {

// The run of the matching kind whose menu digit is USERCHOICE; any other choice runs nothing.
void DOTEST();

}  // namespace milim
