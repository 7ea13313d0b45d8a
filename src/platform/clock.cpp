// Program time, Delay, and the DOS time of day kept by the timer tick.
#include "platform/audio_engine.h"
#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace milim::platform {

namespace {
constexpr std::uint64_t HUNDREDTHS_PER_DAY = 24ull * 3600ull * 100ull;
std::uint32_t g_start_hundredths = DEFAULT_START_TIME_OF_DAY;
}  // namespace

void ResetClock() {
  g_start_hundredths = DEFAULT_START_TIME_OF_DAY;
}

void SetStartTimeOfDay(std::uint32_t hundredths) {
  g_start_hundredths = static_cast<std::uint32_t>(hundredths % HUNDREDTHS_PER_DAY);
}

std::uint64_t ProgramTimeNs() {
  return CurrentBackend().NowNs();
}

void Delay(std::uint32_t ms) {
  CheckTermination();
  // A delay of 0 lets no time pass: the program is still only polling.
  if (ms > 0) machine().keyboard.delayed_since_look = true;
  CurrentBackend().OnDelay(ms);
  CheckTermination();
}

// The day clock counts timer ticks (65536 timer clocks each at the standard rate), so it runs
// fast while the tick is sped up, as DOS's does.
void GetTime(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
             std::uint16_t& hundredths) {
  const std::uint64_t elapsed = audio::TicksElapsed() * 6553600ull / PIT_HZ;
  const std::uint64_t t = (g_start_hundredths + elapsed) % HUNDREDTHS_PER_DAY;
  hour = static_cast<std::uint16_t>(t / 360000);
  minute = static_cast<std::uint16_t>(t / 6000 % 60);
  second = static_cast<std::uint16_t>(t / 100 % 60);
  hundredths = static_cast<std::uint16_t>(t % 100);
}

}  // namespace milim::platform
