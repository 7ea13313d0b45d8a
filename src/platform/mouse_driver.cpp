// The mouse driver's stand-in (interrupt 33h) as the program sees it: reset, position and
// buttons, motion counters, the event handler with its mask, and the double-speed threshold.
//
// A window delivers its events in batches at the program's looks for input, so a quick click
// (a touchpad tap) would report its press and its release before the program read the
// buttons even once, and the program takes that for no click. The stand-in holds such a
// release back until the program's next look: every press is seen by one read, and counted
// once.
#include <algorithm>

#include "platform/machine.h"
#include "platform/platform.h"

namespace milim::platform {

namespace {

constexpr std::uint16_t EVENT_MOVED = 1;

MouseDriverState& ms() {
  return machine().mouse;
}

void Report(std::uint16_t events) {
  auto& m = ms();
  events &= m.event_mask;
  if (events == 0 || m.handler == nullptr) return;
  Registers r;
  r.ax = events;
  r.bx = m.buttons;
  r.cx = static_cast<std::uint16_t>(m.x);
  r.dx = static_cast<std::uint16_t>(m.y);
  r.si = static_cast<std::uint16_t>(m.last_dx);
  r.di = static_cast<std::uint16_t>(m.last_dy);
  m.handler(r);
}

// Moves the position by `mickeys` at `per_step` mickeys a step, keeping the remainder.
int Steps(int& frac, int mickeys, int per_step) {
  const int total = frac + mickeys;
  int steps = total / per_step;
  if (total % per_step != 0 && total < 0) --steps;  // round towards minus infinity
  frac = total - steps * per_step;
  return steps;
}

void ReportButton(int button, bool down) {
  auto& m = ms();
  const auto bit = static_cast<std::uint16_t>(1u << button);
  m.buttons = static_cast<std::uint16_t>(down ? m.buttons | bit : m.buttons & ~bit);
  static constexpr std::uint16_t kPressed[3] = {2, 8, 32};
  Report(down ? kPressed[button] : static_cast<std::uint16_t>(kPressed[button] << 1));
}

}  // namespace

void SetMouseDriverPresent(bool present) {
  ms().present = present;
}
bool MouseDriverPresent() {
  return ms().present;
}

void MouseInt33(Registers& regs, MouseHandler handler) {
  auto& m = ms();
  if (!m.present) {
    if (regs.ax == 0) regs.ax = 0;  // no driver answers the reset
    return;
  }
  switch (regs.ax) {
    case 0x00: {
      // A release held back has happened: the driver starts from the buttons as they are.
      const std::uint16_t buttons = static_cast<std::uint16_t>(m.buttons & ~m.held_releases);
      m = MouseDriverState{};
      m.present = true;
      m.buttons = buttons;  // a held button stays held
      regs.ax = 0xFFFF;
      regs.bx = 3;
      break;
    }
    case 0x03:
      regs.bx = m.buttons;
      regs.cx = static_cast<std::uint16_t>(m.x);
      regs.dx = static_cast<std::uint16_t>(m.y);
      break;
    case 0x0B:
      regs.cx = static_cast<std::uint16_t>(m.count_x);
      regs.dx = static_cast<std::uint16_t>(m.count_y);
      m.count_x = 0;
      m.count_y = 0;
      break;
    case 0x0C:
      m.handler = handler;
      m.event_mask = regs.cx;
      break;
    case 0x13:
      m.threshold = regs.dx;
      break;
    default:
      break;
  }
}

void MouseMotion(int dx_mickeys, int dy_mickeys) {
  auto& m = ms();
  if (!m.present || (dx_mickeys == 0 && dy_mickeys == 0)) return;
  m.count_x = static_cast<std::int16_t>(m.count_x + dx_mickeys);
  m.count_y = static_cast<std::int16_t>(m.count_y + dy_mickeys);
  m.last_dx = static_cast<std::int16_t>(dx_mickeys);
  m.last_dy = static_cast<std::int16_t>(dy_mickeys);
  // 8 mickeys per 8 positions across, 16 per 8 down.
  m.x = std::clamp(m.x + Steps(m.x_frac, dx_mickeys, 1), 0, 639);
  m.y = std::clamp(m.y + Steps(m.y_frac, dy_mickeys, 2), 0, 199);
  Report(EVENT_MOVED);
}

void MousePosition(int x, int y) {
  auto& m = ms();
  if (!m.present) return;
  const int driver_x = std::clamp(x, 0, SCREEN_WIDTH - 1) * 2;
  const int driver_y = std::clamp(y, 0, SCREEN_HEIGHT - 1);
  if (driver_x == m.x && driver_y == m.y) return;
  m.x = driver_x;
  m.y = driver_y;
  m.x_frac = m.y_frac = 0;
  Report(EVENT_MOVED);
}

void SetAbsolutePointer(bool on) {
  machine().absolute_pointer = on;
}
bool AbsolutePointer() {
  return machine().absolute_pointer;
}

void MouseButton(int button, bool down) {
  auto& m = ms();
  if (!m.present || button < 0 || button > 2) return;
  const auto bit = static_cast<std::uint16_t>(1u << button);
  if (down && (m.held_releases & bit) != 0) {
    // Pressed again before the held release was reported: to the program the button stayed
    // down, and the two clicks are one.
    m.held_releases = static_cast<std::uint16_t>(m.held_releases & ~bit);
    return;
  }
  if (((m.buttons & bit) != 0) == down) return;
  if (!down && (m.unread_presses & bit) != 0) {
    m.held_releases = static_cast<std::uint16_t>(m.held_releases | bit);
    return;
  }
  ReportButton(button, down);
  if (down) m.unread_presses = static_cast<std::uint16_t>(m.unread_presses | bit);
}

void MouseLookBegins() {
  auto& m = ms();
  for (int button = 0; button < 3; ++button) {
    const auto bit = static_cast<std::uint16_t>(1u << button);
    if ((m.held_releases & bit) == 0 || (m.unread_presses & bit) != 0) continue;
    m.held_releases = static_cast<std::uint16_t>(m.held_releases & ~bit);
    ReportButton(button, false);
  }
}

void MouseLookEnds() {
  // The program reads the state after this look: every press so far will have been seen.
  ms().unread_presses = 0;
}

}  // namespace milim::platform
