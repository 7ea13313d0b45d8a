// The full-pointing view: the exercises draw every point of their texts, the shin and sin dots
// and every dagesh, from their files' points blocks, besides what the mark lines carry. Off at
// the start: the default view draws the mark lines alone. A game setting that the backends'
// own keys switch (F9 in the window and on the page), so it is kept with the machine.
#pragma once

namespace milim::platform {

void SetFullPoints(bool on);
bool FullPoints();

}  // namespace milim::platform
