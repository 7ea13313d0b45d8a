// MOUSE, the game's unit over the mouse driver (platform/mouse_driver.cpp): the driver's reset,
// speed threshold and event handler.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace milim {

inline constexpr std::uint16_t LEFT_BUTTON_ACTIVE = 1;
inline constexpr std::uint16_t RIGHT_BUTTON_ACTIVE = 2;
inline constexpr std::uint16_t CENTRAL_BUTTON_ACTIVE = 4;
inline constexpr std::uint16_t ACTIVED_LEFT = 2;
inline constexpr std::uint16_t ACTIVED_RIGHT = 8;
inline constexpr std::uint16_t ACTIVED_CENTRAL = 32;

struct MouseUnitState {
  bool MOUSE_EVENT = false;
  std::uint16_t BUTTONS = 0;
  bool MOUSE_PRESENT = false;
  std::uint16_t MOUSE_EVENT_MASK = 0;
  std::uint16_t MOUSE_X = 0, MOUSE_Y = 0;
  std::uint16_t MOUSE_X_VAR = 0, MOUSE_Y_VAR = 0;
  platform::Registers REGS;
  // Ours: the left-button presses the handler has seen, counted on (the classroom mode's taps).
  std::uint16_t left_presses = 0;
};
extern MouseUnitState MOUSE;

void RESET_MOUSE();
void INIT_MOUSE();
void SET_MOUSE_SPEED();
void SET_MOUSE_HANDLER();
void MOUSE_HANDLER(const platform::Registers& regs);
// Exit path: resets the driver so that it no longer calls the handler.
void RemoveMouseHandler();

}  // namespace milim
