// Machine state, interrupt vectors, heap, random numbers and the program's end.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "platform/audio_engine.h"
#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/virtual_clock.h"

namespace milim::platform {

namespace {
Machine g_machine;
std::optional<std::int32_t> g_fixed_seed;

std::vector<StateReset>& StateResets() {
  static std::vector<StateReset> resets;
  return resets;
}

}  // namespace

// Before the program hooks it, Ctrl-Break ends the program as DOS would.
void DefaultBreakHandler() {
  Halt(255);
}
void DefaultTickHandler() {}

Machine& machine() {
  return g_machine;
}

InterruptHandler GetIntVec(std::uint8_t vector) {
  return g_machine.vectors[vector];
}

void SetIntVec(std::uint8_t vector, InterruptHandler handler) {
  InterruptsOff off;
  g_machine.vectors[vector] = handler;
}

void RaiseCtrlBreak() {
  if (auto h = g_machine.vectors[0x1B]) h();
}

// ---- heap

void* GetMem(std::uint32_t size) {
  auto& heap = g_machine.heap;
  if (size == 0 || size > heap.size - heap.used) return nullptr;
  void* p = ::operator new(size, std::nothrow);
  if (p != nullptr) heap.used += size;
  return p;
}

void FreeMem(void* block, std::uint32_t size) {
  if (block == nullptr) return;
  ::operator delete(block);
  g_machine.heap.used -= std::min(size, g_machine.heap.used);
}

std::uint32_t MemAvail() {
  return g_machine.heap.size - g_machine.heap.used;
}

void SetHeapSize(std::uint32_t bytes) {
  g_machine.heap.size = bytes;
}

// ---- random numbers: the run time's linear congruential generator

std::int32_t RandSeed = 0;

void SetFixedSeed(std::optional<std::int32_t> seed) {
  g_fixed_seed = seed;
}

void Randomize() {
  if (g_fixed_seed) {
    RandSeed = *g_fixed_seed;
    return;
  }
  std::uint16_t h, m, s, c;
  GetTime(h, m, s, c);
  RandSeed = static_cast<std::int32_t>((static_cast<std::uint32_t>(s) << 24) |
                                       (static_cast<std::uint32_t>(c) << 16) |
                                       (static_cast<std::uint32_t>(h) << 8) | m);
}

namespace {

constexpr std::uint32_t RANDOM_FACTOR = 134775813u;

// The factor's inverse modulo 2^32 (it is odd), by Newton's iteration: each step doubles the
// bits that are right.
constexpr std::uint32_t InverseFactor() {
  std::uint32_t x = RANDOM_FACTOR;
  for (int i = 0; i < 5; ++i) x *= 2u - RANDOM_FACTOR * x;
  return x;
}
static_assert(InverseFactor() * RANDOM_FACTOR == 1u);

}  // namespace

std::uint16_t Random(std::uint16_t n) {
  const std::uint32_t next = static_cast<std::uint32_t>(RandSeed) * RANDOM_FACTOR + 1u;
  RandSeed = static_cast<std::int32_t>(next);
  return RandomAt(RandSeed, n);
}

std::uint16_t RandomAt(std::int32_t seed, std::uint16_t n) {
  return static_cast<std::uint16_t>((std::uint64_t{static_cast<std::uint32_t>(seed)} * n) >> 32);
}

std::int32_t RandSeedBefore(std::int32_t seed) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(seed) - 1u) * InverseFactor());
}

// ---- program end

ExitProcedure ExitProc = nullptr;
int ExitCode = 0;

void Halt(int code) {
  throw ProgramEnd{code};
}

namespace {

bool g_stopped = false;  // a failure of the host machine stopped the program

// Runs one part of the program: a Halt ends it with its code; a failure of the host (out of
// memory, a file system that fails under it) is said in one line and stops the program too,
// so that the exit procedures still put the machine in order.
void RunPart(const std::function<void()>& part) {
  try {
    part();
  } catch (const ProgramEnd& end) {
    ExitCode = end.code;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "milim: out of memory\n");
    g_stopped = true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "milim: stopped by a failure: %s\n", e.what());
    g_stopped = true;
  }
  // A Halt between DisableInterrupts and EnableInterrupts leaves the lock held: give it back,
  // or the audio engine would wait for ever.
  ReleaseInterrupts();
}

}  // namespace

int RunProgram(const std::function<void()>& body) {
  g_stopped = false;
  RunPart([&] {
    body();
    ExitCode = 0;
  });
  while (ExitProc != nullptr) {
    ExitProcedure p = ExitProc;
    ExitProc = nullptr;
    RunPart(p);
  }
  if (g_stopped) ExitCode = EXIT_STOPPED;
  if (const int sig = TerminationSignal()) ExitCode = 128 + sig;
  return ExitCode;
}

void ResetMachine() {
  ReleaseInterrupts();
  audio::Reset();
  ResetPorts();
  ResetFiles();
  ResetClock();
  ResetTermination();
  g_machine = Machine{};
  ExitProc = nullptr;
  ExitCode = 0;
  RandSeed = 0;
  g_fixed_seed.reset();
  InstallBackend(std::make_unique<VirtualClockBackend>());  // clock at 0, no input
}

bool RegisterStateReset(StateReset reset) {
  StateResets().push_back(reset);
  return true;
}

void ResetProgramState() {
  ResetMachine();
  for (StateReset reset : StateResets()) reset();
}

}  // namespace milim::platform
