// SOUNDB: the sound start-up and shutdown, the timer tick, and the melody player.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/rt_types.h"

namespace milim {

inline constexpr int MAX_CHANNEL = 15;
inline constexpr int CHANNELS_NUM = MAX_CHANNEL + 1;
inline constexpr int MAX_INSTR = 42;
inline constexpr int INSTRUMENT_RECORD = 16;

// Element codes of a melody (the byte before the length or value).
inline constexpr std::uint8_t MELODY_REST = 0xFF;
inline constexpr std::uint8_t MELODY_VOLUME = 0xFE;
inline constexpr std::uint8_t MELODY_PROGRAM = 0xFD;
inline constexpr std::uint8_t MELODY_NATURAL = 0xFC;
inline constexpr std::uint8_t MELODY_SHARP = 0xFB;
inline constexpr std::uint8_t MELODY_FLAT = 0xFA;
inline constexpr std::uint8_t MELODY_TRANSPOSE = 0xF9;

struct SoundbState {
  // Hardware found at start-up and what the shutdown puts back.
  bool FM_PRESENT = false;
  bool VOICE_PRESENT = false;
  double TEMP = 0.0;  // the rate factor last given to SET_TIMER0
  std::uint16_t CARD_STATUS = 0;
  platform::InterruptHandler OLD_TIMER_VECTOR = nullptr;
  platform::ExitProcedure SAVED_EXIT = nullptr;

  // The melody player. Channel arrays are indexed 0..MAX_CHANNEL, offsets are into the melody.
  FARR_PTR MELODY_PTR = nullptr;
  std::uint8_t VOICES_NUM = 0;
  std::array<std::uint16_t, CHANNELS_NUM> MELODY_START{};
  std::array<std::uint16_t, CHANNELS_NUM> MELODY_END{};
  std::array<std::uint16_t, CHANNELS_NUM> MELODY_NOTES{};
  std::array<std::uint8_t, CHANNELS_NUM> CURRENT_NOTE_LEN{};
  std::array<std::uint8_t, CHANNELS_NUM> CURRENT_NOTE_NUM{};
  std::array<std::int8_t, CHANNELS_NUM> TRANSPOSE{};
  std::array<std::uint8_t, CHANNELS_NUM> VOLUME{};
  std::array<std::int8_t, 12> SHIFT{};  // key signature, per pitch class, shared by all channels
  bool MUSIC_ON = false;
};
extern SoundbState SOUNDB;

// The built-in melody.
extern const std::uint8_t MANGINA1[359];
// FM instruments for programs 0..MAX_INSTR, 16 bytes each.
extern const std::uint8_t INSTRUMENT_BANK[MAX_INSTR + 1][INSTRUMENT_RECORD];
// PC-speaker frequency in Hz of each pitch.
extern const std::array<std::uint16_t, 128> NOTE_FREQ;

// The 6-byte real of the melody header.
double Real48(const std::uint8_t* bytes);

// The module's start-up: finds the card, prepares the FM engine, registers SOUND_EXIT and
// hooks the timer tick. Runs once, before the main program.
void SoundbStartup();
// Sets the card's base port from the environment variable BLASTER.
void READ_BLASTER();
// The base port a BLASTER value names: its A field when that is 210..260, else 220h.
std::uint16_t BlasterPort(const std::string& S);
// The system timer at about T x 18.2 Hz (the standard rate for T <= 1).
void SET_TIMER0(double T);
// The handler on the user timer tick (1Ch).
void TIMER_INTERRUPT();
// The shutdown handler in the program's exit chain.
void SOUND_EXIT();

void INIT_MELODY(FARR_PTR P);
void NO_MUSIC();
void MUSICAL_TIMER();
void NOTE_ON(std::uint8_t channel);
void NOTE_OFF(std::uint8_t channel);
void SWITCH_SOUND_OFF();

}  // namespace milim
