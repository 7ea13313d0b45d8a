// The audio engine: mixes the speaker, the queued one-bit streams and the FM source at
// AUDIO_RATE, and runs the timer tick at its exact positions in the sample stream.
//
// Time inside the engine is counted in "fine" units: one sample is PIT_HZ units and one timer
// clock is AUDIO_RATE units, so samples and timer clocks are both whole numbers and the tick
// never drifts against the audio.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/platform.h"

namespace milim::platform::audio {

inline constexpr std::uint64_t FINE_PER_SAMPLE = PIT_HZ;
inline constexpr std::uint64_t FINE_PER_CLOCK = AUDIO_RATE;
inline constexpr std::uint64_t FINE_PER_SECOND = std::uint64_t{PIT_HZ} * AUDIO_RATE;

std::uint64_t NsToFine(std::uint64_t ns);
std::uint64_t FineToNs(std::uint64_t fine);   // rounded up
std::uint64_t NsToSamples(std::uint64_t ns);  // rounded down

// Power-on state: standard tick rate, speaker off, nothing queued, position 0.
void Reset();
// Starts the sample stream again at position 0 (a new backend's clock starts at 0); the
// programmed state of the timer and the speaker stays.
void RestartTimeline();

// Renders n samples from the current position. `out` null renders nothing audible (the
// state still advances and the ticks run). Takes the interrupt lock. When the calling thread
// already has interrupts disabled, due ticks are held back (at most one stays pending).
void Render(std::int16_t* out, int n);
std::uint64_t RenderedSamples();

// Where in fine time a change made by the caller takes effect: the tick's own time in
// interrupt context, else the main flow's present time as the backend maps it.
std::uint64_t EventTime();
// The backend's mapping of the main flow's present time to fine time (null: program time).
void SetMainFlowClock(std::function<std::uint64_t()> clock);

bool InInterrupt();
// Fine time of the tick being run (valid in interrupt context).
std::uint64_t InterruptFine();

// Called by the port model (under the interrupt lock).
struct SpeakerState {
  std::uint8_t port61 = 0;
  std::uint32_t c2_divisor = 65536;
  std::uint8_t c2_mode = 3;
  bool c2_counting = false;  // a count was loaded into counter 2
};
void SpeakerChanged(const SpeakerState& state, bool restart_counter2);
void Counter0Reloaded(std::uint32_t divisor);
// Fine time of the next tick.
std::uint64_t NextTickFine();
// Everything that may change what is heard (port writes, queued speaker samples, a new FM
// source) counts as activity. A backend that stops its audio stream while all is quiet arms
// the wake: the next activity calls it once (under the interrupt lock: it may only signal).
std::uint64_t Activity();
void NoteActivity();
void ArmQuietWake(std::function<void()> wake);
void DisarmQuietWake();
// Called (under the interrupt lock) after the tick's rate was reprogrammed, so that a backend
// that sleeps until the next tick can wake for the new one (null: none).
void SetTimerChangedHook(std::function<void()> hook);
// Runs a tick held back while interrupts were disabled (EnableInterrupts calls it).
void RunPendingTick();

void SetFm(AudioSource* source);
std::uint32_t QueueBits(const std::uint8_t* bits, std::size_t count, int rate);
void SetVolumePercent(int percent);
void SetMute(bool muted);
// The listener's mute (the window's mute key), kept apart from SetMute so that unmuting never
// brings back a sound the program's settings keep silent.
void SetUserMute(bool muted);
bool UserMuted();
// Whether what is sounded reaches the output: muted neither way (the volume aside).
bool Heard();

// BIOS day counter (ticks since start of the run).
std::uint64_t TicksElapsed();

}  // namespace milim::platform::audio
