// The prize animations' waits and tones, and the classroom mode's pace: there a key or a tap
// during an animation cuts it short. Its drawing then runs on to the end at once, without its
// waits and tones, so that the screen is the one the whole animation leaves; the input that cut
// it is dropped, and so is what came before the animation began.
#pragma once

#include <cstdint>

namespace milim::correct_detail {

// An animation begins.
void PaceBegins();
// A tone of the animation (with the voice switch on), unless it was cut short.
void PaceTone(std::uint16_t hz);
// A wait of the animation; none once it was cut short.
void PaceWait(std::uint32_t ms);

}  // namespace milim::correct_detail
