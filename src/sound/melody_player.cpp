// The melody player: channel state, the tick step, and the notes on the FM engine or speaker.
#include "platform/platform.h"
#include "sound/sbkit.h"
#include "sound/soundb.h"

namespace milim {

namespace {

// Reads a little-endian word, low byte first: bytes 43h 00h give 67.
std::uint16_t Word(FARR_PTR p, int offset) {
  return static_cast<std::uint16_t>(p[offset] | (p[offset + 1] << 8));
}

// Moves the channel to its next element, starting over at its end.
void Advance(int c) {
  // MELODY_NOTES is a byte offset into the melody block, and an element is two bytes. The wrap
  // tests for equality, so the position must stay a whole number of elements from MELODY_START.
  auto& s = SOUNDB;
  s.MELODY_NOTES[c] = static_cast<std::uint16_t>(s.MELODY_NOTES[c] + 2);
  if (s.MELODY_NOTES[c] == s.MELODY_END[c]) s.MELODY_NOTES[c] = s.MELODY_START[c];
}

void ApplyCommand(int c, std::uint8_t code, std::uint8_t value) {
  auto& s = SOUNDB;
  switch (code) {
    case MELODY_VOLUME:
      s.VOLUME[c] = value;
      break;
    case MELODY_PROGRAM:
      if (s.FM_PRESENT) SBFD_PROGRAM_CHANGE(static_cast<std::uint8_t>(c), value);
      break;
    case MELODY_NATURAL:
    case MELODY_SHARP:
    case MELODY_FLAT:
      // SHIFT has one entry per pitch class and is shared by all channels, so an accidental set by
      // one channel changes the others too. Values of 12 and up would index past it and are
      // ignored.
      if (value < 12)
        s.SHIFT[value] = static_cast<std::int8_t>(code == MELODY_SHARP  ? 1
                                                  : code == MELODY_FLAT ? -1
                                                                        : 0);
      break;
    case MELODY_TRANSPOSE:
      s.TRANSPOSE[c] = static_cast<std::int8_t>(value);
      break;
    default:  // 80h..F8h: nothing
      break;
  }
}

void StepChannel(int c) {
  auto& s = SOUNDB;
  // The length counts the ticks still to come after the current one: a stored 7 sounds for 8
  // ticks, the starting tick and seven countdowns.
  if (s.CURRENT_NOTE_LEN[c] > 0) {
    --s.CURRENT_NOTE_LEN[c];
    if (!s.FM_PRESENT && s.CURRENT_NOTE_NUM[c] != MELODY_REST)
      platform::Sound(NOTE_FREQ[s.CURRENT_NOTE_NUM[c] & 0x7F]);
    return;
  }
  // The old note must be released before CURRENT_NOTE_NUM changes, because NOTE_OFF reads the note
  // from there.
  if (s.FM_PRESENT && s.CURRENT_NOTE_NUM[c] != MELODY_REST) NOTE_OFF(static_cast<std::uint8_t>(c));
  if (s.MELODY_END[c] == s.MELODY_START[c]) {  // an empty channel stays silent
    s.CURRENT_NOTE_NUM[c] = MELODY_REST;
    return;
  }

  // Command elements take no time: apply them until a note or a rest. A channel made only of
  // commands would never get there; after one whole pass it rests for a tick instead.
  const int elements = (s.MELODY_END[c] - s.MELODY_START[c]) / 2;
  std::uint8_t num = MELODY_REST;
  std::uint8_t len = 0;
  for (int looked = 0;; ++looked) {
    Advance(c);
    num = s.MELODY_PTR[s.MELODY_NOTES[c]];
    len = s.MELODY_PTR[s.MELODY_NOTES[c] + 1];
    if (num < 0x80 || num == MELODY_REST) break;
    ApplyCommand(c, num, len);
    if (looked >= elements) {
      num = MELODY_REST;
      len = 0;
      break;
    }
  }

  s.CURRENT_NOTE_LEN[c] = len;
  if (num == MELODY_REST) {
    s.CURRENT_NOTE_NUM[c] = MELODY_REST;
    if (!s.FM_PRESENT) platform::NoSound();
    return;
  }
  const std::uint8_t p = static_cast<std::uint8_t>(num + s.TRANSPOSE[c]);
  // SHIFT is looked up after transposing: a stored 55 with transpose 24 gives 79, pitch class 7,
  // and a sharp there makes it 80. Storing the final number lets NOTE_OFF name the same note even
  // if later commands change either setting.
  s.CURRENT_NOTE_NUM[c] = static_cast<std::uint8_t>(p + s.SHIFT[p % 12]);
  NOTE_ON(static_cast<std::uint8_t>(c));
}

}  // namespace

void INIT_MELODY(FARR_PTR P) {
  platform::InterruptsOff off;
  auto& s = SOUNDB;
  s.MELODY_PTR = P;
  s.VOICES_NUM = P[0];
  if (s.VOICES_NUM > CHANNELS_NUM) s.VOICES_NUM = CHANNELS_NUM;
  double T = Real48(P + 1);
  if (T <= 0) T = 1;

  int o = 7 + 2 * s.VOICES_NUM;
  for (int c = 0; c < s.VOICES_NUM; ++c) {
    s.MELODY_START[c] = static_cast<std::uint16_t>(o);
    // The header counts elements, not bytes. In MANGINA1 four channels put the first at offset 15,
    // and its 67 elements end at 149, where the second starts.
    o += 2 * Word(P, 7 + 2 * c);
    s.MELODY_END[c] = static_cast<std::uint16_t>(o);
  }
  // The speaker plays channel 0 alone. Lowering the count before the offsets are worked out would
  // misplace that channel's start.
  if (!s.FM_PRESENT) s.VOICES_NUM = 1;

  for (int c = 0; c < s.VOICES_NUM; ++c) {
    s.VOLUME[c] = 64;
    // Starting on the last element makes the first Advance wrap to MELODY_START, so the first tick
    // plays the first element.
    s.MELODY_NOTES[c] = static_cast<std::uint16_t>(s.MELODY_END[c] - 2);
    s.CURRENT_NOTE_LEN[c] = 0;
    s.CURRENT_NOTE_NUM[c] = MELODY_REST;
    s.TRANSPOSE[c] = 0;
  }
  s.SHIFT.fill(0);
  SET_TIMER0(T);
  s.MUSIC_ON = true;
}

void MUSICAL_TIMER() {
  for (int c = 0; c < SOUNDB.VOICES_NUM; ++c) StepChannel(c);
}

void NOTE_ON(std::uint8_t channel) {
  const auto& s = SOUNDB;
  const std::uint8_t note = s.CURRENT_NOTE_NUM[channel];
  if (s.FM_PRESENT)
    SBFD_NOTE_ON(channel, note, s.VOLUME[channel]);
  else
    platform::Sound(NOTE_FREQ[note & 0x7F]);
}

void NOTE_OFF(std::uint8_t channel) {
  SBFD_NOTE_OFF(channel, SOUNDB.CURRENT_NOTE_NUM[channel], SOUNDB.VOLUME[channel]);
}

void SWITCH_SOUND_OFF() {
  if (SOUNDB.FM_PRESENT) {
    // Goes through all channels, not just the VOICES_NUM in use.
    for (int c = 0; c <= MAX_CHANNEL; ++c) NOTE_OFF(static_cast<std::uint8_t>(c));
  } else {
    platform::NoSound();
  }
}

void NO_MUSIC() {
  platform::InterruptsOff off;
  SOUNDB.MUSIC_ON = false;
  SWITCH_SOUND_OFF();
  SET_TIMER0(1);
}

}  // namespace milim
