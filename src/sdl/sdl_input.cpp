// Window keys, text and mouse events (SDL2) into the keyboard buffer and the mouse driver.
#include "sdl/sdl_input.h"

#include <optional>

#include "platform/input_events.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"

namespace milim::platform {

namespace {

// Keys that arrive as 0 and a scan code; the keypad's own when Num Lock is off.
std::optional<keys::KeyCode> ExtendedKey(SDL_Keycode key) {
  // Keypad 5 has no case here, so with Num Lock off it gives no key.
  switch (key) {
    case SDLK_UP:
    case SDLK_KP_8:
      return keys::UP;
    case SDLK_DOWN:
    case SDLK_KP_2:
      return keys::DOWN;
    case SDLK_LEFT:
    case SDLK_KP_4:
      return keys::LEFT;
    case SDLK_RIGHT:
    case SDLK_KP_6:
      return keys::RIGHT;
    case SDLK_PAGEUP:
    case SDLK_KP_9:
      return keys::PGUP;
    case SDLK_PAGEDOWN:
    case SDLK_KP_3:
      return keys::PGDN;
    case SDLK_HOME:
    case SDLK_KP_7:
      return keys::HOME;
    case SDLK_END:
    case SDLK_KP_1:
      return keys::END;
    case SDLK_INSERT:
    case SDLK_KP_0:
      return keys::INS;
    case SDLK_DELETE:
    case SDLK_KP_PERIOD:
      return keys::DEL;
    default:
      break;
  }
  // SDL numbers F1 to F12 consecutively: F5 is 4 past SDLK_F1 and gives keys::F(5).
  if (key >= SDLK_F1 && key <= SDLK_F12) return keys::F(1 + static_cast<int>(key - SDLK_F1));
  return std::nullopt;
}

void Push(keys::KeyCode k) {
  BiosPushKey(k.ascii, k.scan);
}

}  // namespace

// Handles only the keys that do not come as text. Letters and digits match nothing here and push
// nothing; they arrive through Text, so one press is not entered twice.
void SdlInput::Key(const SDL_Keysym& k) {
  const bool ctrl = (k.mod & KMOD_CTRL) != 0;
  if (ctrl && (k.sym == SDLK_PAUSE || k.sym == SDLK_SCROLLLOCK || k.sym == SDLK_CANCEL)) {
    RaiseCtrlBreak();
    return;
  }
  switch (k.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      Push(keys::ENTER);
      return;
    case SDLK_ESCAPE:
      Push(keys::ESC);
      return;
    case SDLK_BACKSPACE:
      Push(keys::BACKSPACE);
      return;
    case SDLK_TAB:
      Push(keys::TAB);
      return;
    default:
      break;
  }
  // Keypad keys give digits through text input while Num Lock is on.
  const bool keypad = k.sym >= SDLK_KP_1 && k.sym <= SDLK_KP_PERIOD;
  // Must come before ExtendedKey: with Num Lock on, keypad 8 would otherwise push UP besides its
  // digit. Keypad Enter was already taken by the switch above.
  if (keypad && (k.mod & KMOD_NUM) != 0) return;
  if (const std::optional<keys::KeyCode> extended = ExtendedKey(k.sym)) Push(*extended);
}

void SdlInput::Text(const char* utf8) {
  TypeText(utf8);
}

void SdlInput::Button(const SDL_MouseButtonEvent& e) {
  // SDL numbers the middle button 2 and the right one 3, so the numbers are mapped one by one, not
  // shifted. Further buttons give -1 and are dropped.
  const int button = e.button == SDL_BUTTON_LEFT     ? 0
                     : e.button == SDL_BUTTON_RIGHT  ? 1
                     : e.button == SDL_BUTTON_MIDDLE ? 2
                                                     : -1;
  if (button >= 0) MouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
}

void SdlInput::Motion(int xrel, int yrel, double picture_w, double picture_h) {
  motion_.Move(xrel, yrel, picture_w, picture_h);
}

void SdlInput::Point(int x, int y, double picture_x, double picture_y, double picture_w,
                     double picture_h) {
  // Makes the place relative to the picture's top left corner: with the picture at x 160, a
  // pointer at 200 gives 40. Over the bar to its left the result is negative and is passed on
  // unclamped.
  PointAt(x - picture_x, y - picture_y, picture_w, picture_h);
}

}  // namespace milim::platform
