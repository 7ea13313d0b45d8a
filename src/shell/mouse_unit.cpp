// MOUSE, the game's unit: resets the driver, sets its double-speed threshold and installs the
// event handler that records each event for the menus and the waits.
#include "shell/mouse_unit.h"

namespace milim {

MouseUnitState MOUSE;

namespace {

constexpr std::uint16_t DRIVER_PRESENT = 0xFFFF;
constexpr std::uint16_t FN_RESET = 0x00;
constexpr std::uint16_t FN_SET_HANDLER = 0x0C;
constexpr std::uint16_t FN_SET_THRESHOLD = 0x13;
constexpr std::uint16_t ALL_EVENTS = 0x7F;
constexpr std::uint16_t DOUBLE_SPEED_THRESHOLD = 5000;  // mickeys per second

// The exit procedure that was in force before ours; ours hands over to it.
platform::ExitProcedure SAVED_EXIT = nullptr;

[[maybe_unused]] const bool RESET_REGISTERED = platform::RegisterStateReset([] {
  MOUSE = {};
  SAVED_EXIT = nullptr;
});

// Runs in the exit chain: the driver must not call into a program that has ended.
void MouseExit() {
  platform::ExitProc = SAVED_EXIT;
  SAVED_EXIT = nullptr;
  RemoveMouseHandler();
}

}  // namespace

void RESET_MOUSE() {
  MOUSE.REGS.ax = FN_RESET;
  platform::MouseInt33(MOUSE.REGS);
}

void SET_MOUSE_SPEED() {
  MOUSE.REGS.ax = FN_SET_THRESHOLD;
  MOUSE.REGS.dx = DOUBLE_SPEED_THRESHOLD;
  platform::MouseInt33(MOUSE.REGS);
}

void SET_MOUSE_HANDLER() {
  MOUSE.REGS.ax = FN_SET_HANDLER;
  MOUSE.REGS.cx = ALL_EVENTS;
  platform::MouseInt33(MOUSE.REGS, MOUSE_HANDLER);
}

void MOUSE_HANDLER(const platform::Registers& regs) {
  MOUSE.MOUSE_EVENT_MASK = regs.ax;
  MOUSE.MOUSE_X = regs.cx;
  MOUSE.MOUSE_Y = regs.dx;
  MOUSE.MOUSE_X_VAR = regs.si;
  MOUSE.MOUSE_Y_VAR = regs.di;
  MOUSE.BUTTONS = regs.bx;
  if ((regs.ax & ACTIVED_LEFT) != 0) ++MOUSE.left_presses;
  MOUSE.MOUSE_EVENT = true;
}

void INIT_MOUSE() {
  MOUSE.MOUSE_EVENT = false;
  MOUSE.BUTTONS = 0;
  RESET_MOUSE();
  if (MOUSE.REGS.ax == DRIVER_PRESENT) {
    MOUSE.MOUSE_PRESENT = true;
    SET_MOUSE_SPEED();
    SET_MOUSE_HANDLER();
    // Hook the exit chain once, so that every way out (FINISH, Halt) removes the handler.
    if (platform::ExitProc != MouseExit) {
      SAVED_EXIT = platform::ExitProc;
      platform::ExitProc = MouseExit;
    }
  } else {
    MOUSE.MOUSE_PRESENT = false;
  }
}

void RemoveMouseHandler() {
  if (!MOUSE.MOUSE_PRESENT) return;
  // A driver reset drops the event handler; an empty handler is set first so that no driver
  // keeps calling in even if its reset leaves the handler in place.
  platform::Registers regs;
  regs.ax = FN_SET_HANDLER;
  regs.cx = 0;
  platform::MouseInt33(regs, nullptr);
  regs = {};
  regs.ax = FN_RESET;
  platform::MouseInt33(regs);
  MOUSE.MOUSE_PRESENT = false;
}

}  // namespace milim
