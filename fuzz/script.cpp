// The headless backend's script reader on arbitrary text. A script that parses is then played
// to its end against a program that reads keys, delays and reads the mouse, as the game does.
#include "headless/script.h"

#include <csignal>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "headless/headless.h"
#include "platform/platform.h"

namespace {

using namespace milim::platform;

// Scripts whose waits add up to more program time than this are only parsed: the backend
// renders every sample of a wait, so a day-long wait is slow by design, not a fault.
constexpr std::uint64_t MAX_PLAYED_WAIT_MS = 5000;
constexpr int MAX_STEPS = 20000;

const std::uint8_t* g_moves = nullptr;
std::size_t g_moves_size = 0;

void OnMouse(const Registers&) {}

// A program that looks at the keyboard, waits, and reads the mouse, in an order taken from the
// fuzz input, until the script runs out (Halt(3)).
void Program() {
  Registers r;
  r.ax = 0;
  MouseInt33(r);
  r = {};
  r.ax = 0x0C;
  r.cx = 0x7F;
  MouseInt33(r, OnMouse);
  for (int step = 0; step < MAX_STEPS; ++step) {
    const std::uint8_t m =
        g_moves_size ? g_moves[static_cast<std::size_t>(step) % g_moves_size] : 0;
    switch (m % 4) {
      case 0:
        while (KeyPressed()) ReadKey();
        break;
      case 1:
        ReadKey();
        break;
      case 2:
        Delay(m / 4u);
        KeyPressed();
        break;
      default:
        r = {};
        r.ax = 0x0B;
        MouseInt33(r);
        KeyPressed();
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Installing a script installs the termination signals once; keep the fuzzer's own handlers.
  struct sigaction old_int {
  }, old_term{};
  sigaction(SIGINT, nullptr, &old_int);
  sigaction(SIGTERM, nullptr, &old_term);
  HeadlessOptions options;
  options.script = "key a\n";
  InstallHeadlessBackend(options);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGTERM, &old_term, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = milim::fuzz::AsText(data, size);
  const auto parsed = script::Parse(text);

  ResetMachine();
  HeadlessOptions options;
  options.script = std::string(text);
  options.script_name = "fuzz";
  const auto error = InstallHeadlessBackend(options);
  // The installer and the parser must agree on what is a bad script.
  if (error.has_value() != std::holds_alternative<ScriptError>(parsed)) __builtin_trap();
  if (error) {
    if (error->line < 1 || error->message.empty()) __builtin_trap();
    return 0;
  }

  const auto& commands = std::get<script::Script>(parsed).commands;
  std::uint64_t waits = 0;
  for (const auto& c : commands) {
    if (c.kind == script::Command::Kind::Shot) return 0;  // would write files anywhere
    if (c.kind == script::Command::Kind::Wait) waits += c.ms;
  }
  if (waits > MAX_PLAYED_WAIT_MS) return 0;

  g_moves = data;
  g_moves_size = size;
  const int code = RunProgram(Program);
  // Ends: the script ran out (3), Ctrl-Break before the program hooks it (255), or the steps
  // were used up (0).
  if (code != 3 && code != 255 && code != 0) __builtin_trap();
  FinishHeadless();
  return 0;
}
