// The headless backend's input script: one command a line, parsed up front.
//
//   key NAME [NAME ...]   key presses, one per look for input (NAME: Enter, Esc, Space, Tab,
//                         Backspace, Up, Down, Left, Right, PgUp, PgDn, Home, End, Ins, Del,
//                         F1..F12, CtrlBreak, or one character: ASCII sign, digit or letter
//                         (case kept), or a Hebrew letter)
//   type TEXT             each character of TEXT one key press (the rest of the line, as is)
//   wait MS               MS ms of program time pass before the next input
//   shot FILE             the screen as a PNG at the next look that finds no key
//   mouse DX DY           one motion of DX, DY mickeys
//   point X Y             the pointer at pixel X, Y of the 320x200 screen (0..319, 0..199)
//   click                 a left press and a release, at two looks
//   button down|up        one left-button event
//
// `#` at the start of a line, or after a blank outside `type`, starts a comment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace milim::platform {

struct ScriptError {
  int line = 0;  // 1-based line of the script
  std::string message;
};

}  // namespace milim::platform

namespace milim::platform::script {

struct Command {
  enum class Kind { Key, CtrlBreak, Wait, Shot, Mouse, Point, Button };
  Kind kind = Kind::Key;
  int line = 0;
  std::uint8_t ascii = 0, scan = 0;  // Key
  std::uint32_t ms = 0;              // Wait
  std::string file;                  // Shot
  int dx = 0, dy = 0;                // Mouse; Point: the pixel
  bool down = false;                 // Button
};

struct Script {
  std::vector<Command> commands;
  bool uses_mouse = false;
};

std::variant<Script, ScriptError> Parse(std::string_view text);

// A key by its script name: (ASCII code, scan code); extended keys have ASCII code 0.
std::optional<std::pair<std::uint8_t, std::uint8_t>> KeyByName(std::string_view name);

}  // namespace milim::platform::script
