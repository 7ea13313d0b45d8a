/*
 * Setter and getter share one flag in the machine's video state, keeping no copy here.
 */
#include "platform/points_view.h"

#include "platform/machine.h"

namespace milim::platform {

void SetFullPoints(bool on) {
  machine().video.full_points = on;
}

bool FullPoints() {
  return machine().video.full_points;
}

}  // namespace milim::platform
