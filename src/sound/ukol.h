// UKOL and KOLVAR: the one-bit voice clips.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/rt_types.h"

namespace milim {

inline constexpr std::uint32_t KOL_BUFFER_BYTES = 7000;
inline constexpr std::uint32_t KOL_MAX_RECORDS = 54;  // whole 128-byte records that fit
// One block of 219 bytes (1752 samples) lasts one count-down of timer counter 0 at its standard
// rate (32768 input clocks).
inline constexpr int KOL_SAMPLE_RATE =
    static_cast<int>((1752ull * platform::PIT_HZ + 16384) / 32768);

// The block handed to the players: the buffer, the clip length in bytes, three control words.
struct KolPlayBlock {
  std::uint8_t* BUF = nullptr;
  std::uint16_t BUF_LENGTH = 0;
  std::uint16_t INT_MODE = 0;
  std::uint16_t STOP_MODE = 0;
  std::uint16_t STOP_FLG = 0;
};

struct KolvarState {
  std::uint8_t SWRM = '3';  // '3' no clips, '1' the PC speaker, else the parallel-port device
  STR80 FILENAME;
  platform::BinaryFile VOICEO;
  std::uint8_t* BUF1 = nullptr;
  std::int16_t KOLSW1 = 0;
  std::int16_t RECREAD = 0;
  std::int16_t BUFFER_LENGTH = 0;
  KolPlayBlock BLOCK;
  std::int16_t IDBR = 0;
  // Ours: whether PLAY_SPEAKER waits while its clip plays (the classroom mode starts the clip and
  // goes on, so that it is heard while the answer is shown), and the program time, in ns, at
  // which the last clip queued ends.
  bool clip_waits = true;
  std::uint64_t clip_ends_ns = 0;
};
extern KolvarState KOLVAR;

void KOL(std::int16_t N);
// The two one-bit players.
void PLAY_SPEAKER(const KolPlayBlock& block);
void PLAY_PORT(const KolPlayBlock& block);

}  // namespace milim
