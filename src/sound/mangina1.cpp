// The built-in melody: a waltz in D minor. The tune (channel 0) and three accompaniment voices
// holding one chord a bar are written below as note names and lengths and assembled into the
// melody block when the program is compiled; the assembler checks every count and length.
//
// One beat is 8 ticks and a bar 24 (3/4). The tune opens with a one-beat upbeat and the
// accompaniment rests under it; the last bar is two beats long, so that with the upbeat of the
// repeat it makes a whole bar and every channel loops after 768 ticks.
#include <array>

#include "sound/soundb.h"

namespace milim {

namespace {

// clang-format off
// Sounding pitches (69 = A4 = 440 Hz).
enum Pitch : int {
  C3 = 48, Cs3 = 49, D3 = 50, E3 = 52, F3 = 53, G3 = 55, A3 = 57, Bb3 = 58,
  Cs5 = 73, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81, Bb5 = 82, C6 = 84,
};

// Lengths in ticks: eighth, quarter (one beat), dotted quarter, half, dotted half, four beats.
constexpr int e = 4, q = 8, dq = 12, h = 16, dh = 24, hh = 32;

struct TuneNote {
  int pitch, ticks;
};

// Channel 0, recorder, raised two octaves by its own transpose command. One bar a line; a
// note held over the bar line is listed in the bar where it starts.
constexpr TuneNote kTune[] = {
                                    {G5, q},   // upbeat
    {A5, h},   {G5, q},                        //  1
    {F5, h},   {E5, q},                        //  2
    {F5, q},   {D5, dh},                       //  3, held into 4
               {G5, q},   {Bb5, q},            //  4
    {A5, h},   {E5, q},                        //  5
    {F5, q},   {E5, q},   {D5, q},             //  6
    {Cs5, h},  {E5, q},                        //  7
    {D5, h},   {G5, q},                        //  8
    {A5, h},   {G5, q},                        //  9
    {F5, h},   {E5, q},                        // 10
    {F5, q},   {D5, q},   {F5, q},             // 11
    {E5, q},   {G5, q},   {C6, q},             // 12
    {C6, h},   {A5, q},                        // 13
    {Bb5, q},  {A5, q},   {G5, q},             // 14
    {G5, h},   {E5, q},                        // 15
    {F5, dh},                                  // 16
    {A5, dq},  {Bb5, e},  {C6, q},             // 17
    {Bb5, h},  {G5, q},                        // 18
    {G5, h},   {E5, q},                        // 19
    {F5, dh},                                  // 20
    {Bb5, dh},                                 // 21
    {A5, q},   {F5, h},                        // 22
    {Bb5, h},  {G5, q},                        // 23
    {A5, dh},                                  // 24
    {A5, h},   {F5, q},                        // 25
    {Bb5, h},  {F5, q},                        // 26
    {C6, h},   {G5, q},                        // 27
    {A5, hh},                                  // 28, held into 29
               {Bb5, h},                       // 29
    {A5, q},   {G5, q},   {E5, q},             // 30
    {Cs5, h},  {E5, q},                        // 31
    {D5, h},                                   // 32: two beats
};

// The chords, voiced close within one octave so each voice moves by step: top, middle, bottom.
using Chord = std::array<int, 3>;
constexpr Chord Dm{A3, F3, D3}, Bb{Bb3, F3, D3}, Gm{Bb3, G3, D3}, C{G3, E3, C3},
    C7{Bb3, E3, C3}, F{A3, F3, C3}, A7{G3, E3, Cs3}, A7g{A3, G3, Cs3};

constexpr Chord kBars[] = {
    A7, Dm, Bb, Gm, A7g, Dm, A7,  Dm,  //  1-8
    A7, Dm, Bb, C,  F,   Bb, C7,  F,   //  9-16
    F,  Bb, C,  F,  Gm,  Dm, Gm,  A7g, // 17-24
    Dm, Bb, C,  F,  Gm,  A7g, A7, Dm,  // 25-32
};
// clang-format on

struct Voice {
  std::uint8_t program, velocity;
};
constexpr std::uint8_t kTuneProgram = 5;
constexpr int kTuneTranspose = 24;
constexpr std::uint8_t kTuneVelocity = 127;
constexpr Voice kVoices[3] = {{29, 96}, {14, 96}, {3, 80}};

constexpr int kLoopTicks = 768;
constexpr int kUpbeat = q;
constexpr int kBarTicks = dh;
constexpr int kLastBar = h;

constexpr int kTuneNotes = static_cast<int>(std::size(kTune));
constexpr int kChords = static_cast<int>(std::size(kBars));
constexpr int kTuneCount = 3 + kTuneNotes;  // program, transpose, velocity, notes
constexpr int kVoiceCount = 3 + kChords;    // program, velocity, rest, chords
constexpr int kBytes = 1 + 6 + 2 * 4 + 2 * (kTuneCount + 3 * kVoiceCount);

constexpr bool TuneFits() {
  int total = 0;
  for (const auto& n : kTune) {
    const int len = n.ticks - 1;
    if (len != 3 && len != 7 && len != 11 && len != 15 && len != 23 && len != 31) return false;
    const int stored = n.pitch - kTuneTranspose;
    if (stored < 47 || stored > 60) return false;
    total += n.ticks;
  }
  return total == kLoopTicks;
}
constexpr bool ChordsFit() {
  for (const auto& chord : kBars)
    for (int p : chord)
      if (p < 48 || p > 59) return false;
  return kUpbeat + (kChords - 1) * kBarTicks + kLastBar == kLoopTicks;
}
static_assert(TuneFits(), "tune: lengths, range or loop length");
static_assert(ChordsFit(), "chords: range or loop length");
static_assert(kBytes == 359);

constexpr std::array<std::uint8_t, kBytes> Assemble() {
  std::array<std::uint8_t, kBytes> m{};
  int o = 0;
  auto put = [&](int a, int b) {
    m[o++] = static_cast<std::uint8_t>(a);
    m[o++] = static_cast<std::uint8_t>(b);
  };
  m[o++] = 4;     // channels
  m[o++] = 0x82;  // rate factor 2.0 as a 6-byte real
  for (int i = 0; i < 5; ++i) m[o++] = 0;
  put(kTuneCount & 0xFF, kTuneCount >> 8);
  for (int v = 0; v < 3; ++v) put(kVoiceCount & 0xFF, kVoiceCount >> 8);

  put(MELODY_PROGRAM, kTuneProgram);
  put(MELODY_TRANSPOSE, kTuneTranspose);
  put(MELODY_VOLUME, kTuneVelocity);
  for (const auto& n : kTune) put(n.pitch - kTuneTranspose, n.ticks - 1);

  for (int v = 0; v < 3; ++v) {
    put(MELODY_PROGRAM, kVoices[v].program);
    put(MELODY_VOLUME, kVoices[v].velocity);
    put(MELODY_REST, kUpbeat - 1);
    for (int b = 0; b < kChords; ++b)
      put(kBars[b][v], (b == kChords - 1 ? kLastBar : kBarTicks) - 1);
  }
  return m;
}

constexpr auto kMelody = Assemble();

}  // namespace

#define MELODY_1(i) kMelody[i]
#define MELODY_10(i)                                                               \
  MELODY_1(i), MELODY_1(i + 1), MELODY_1(i + 2), MELODY_1(i + 3), MELODY_1(i + 4), \
      MELODY_1(i + 5), MELODY_1(i + 6), MELODY_1(i + 7), MELODY_1(i + 8), MELODY_1(i + 9)
#define MELODY_100(i)                                                                       \
  MELODY_10(i), MELODY_10(i + 10), MELODY_10(i + 20), MELODY_10(i + 30), MELODY_10(i + 40), \
      MELODY_10(i + 50), MELODY_10(i + 60), MELODY_10(i + 70), MELODY_10(i + 80),           \
      MELODY_10(i + 90)

const std::uint8_t MANGINA1[359] = {
    MELODY_100(0),  MELODY_100(100), MELODY_100(200), MELODY_10(300), MELODY_10(310),
    MELODY_10(320), MELODY_10(330),  MELODY_10(340),  MELODY_1(350),  MELODY_1(351),
    MELODY_1(352),  MELODY_1(353),   MELODY_1(354),   MELODY_1(355),  MELODY_1(356),
    MELODY_1(357),  MELODY_1(358),
};

#undef MELODY_1
#undef MELODY_10
#undef MELODY_100

}  // namespace milim
