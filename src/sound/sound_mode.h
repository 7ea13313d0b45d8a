// How the program sounds, chosen before the sound start-up: the emulated card answers (fm, the
// default), no card answers so the melody plays on the PC speaker (speaker), or nothing sounds
// (off).
#pragma once

#include <optional>
#include <string_view>

#include "sound/sound_card.h"

namespace milim {

enum class SoundMode { kFm, kSpeaker, kOff };

// "fm", "speaker" or "off".
std::optional<SoundMode> ParseSoundMode(std::string_view text);

// The program calls this once, before SoundbStartup (tests again after ResetProgramState);
// until it is called no card answers. kFm plugs in the emulated card at the base port that the
// BLASTER variable names (220h without one); kSpeaker and kOff leave its ports empty; kOff also
// mutes the machine's audio.
void SetSoundMode(SoundMode mode);
// The same with a card of a given make-up (tests and benchmarks); null: no card.
void InstallSoundCard(const sound::SoundCardConfig* config);
// The card now plugged in, or null.
sound::SoundCard* InstalledSoundCard();

}  // namespace milim
