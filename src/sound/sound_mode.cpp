// The sound options: plugging the emulated card in or leaving it out.
#include "sound/sound_mode.h"

#include "sound/soundb.h"

namespace milim {

namespace {
// Kept until replaced: the card stays plugged in to the very end of the program, after every
// static object that could still touch its ports.
sound::SoundCard* g_card = nullptr;

// No card answers until the sound mode is set.
[[maybe_unused]] const bool RESET_REGISTERED =
    platform::RegisterStateReset([] { InstallSoundCard(nullptr); });
}  // namespace

std::optional<SoundMode> ParseSoundMode(std::string_view text) {
  if (text == "fm") return SoundMode::kFm;
  if (text == "speaker") return SoundMode::kSpeaker;
  if (text == "off") return SoundMode::kOff;
  return std::nullopt;
}

void InstallSoundCard(const sound::SoundCardConfig* config) {
  delete g_card;
  g_card = nullptr;
  if (config == nullptr) return;
  g_card = new sound::SoundCard(*config);
  g_card->Attach();
}

void SetSoundMode(SoundMode mode) {
  platform::SetMuted(mode == SoundMode::kOff);
  if (mode == SoundMode::kFm) {
    // The card sits at the port the start-up will look at, whichever BLASTER names.
    sound::SoundCardConfig card;
    card.base = BlasterPort(platform::GetEnv("BLASTER"));
    InstallSoundCard(&card);
  } else {
    InstallSoundCard(nullptr);
  }
}

sound::SoundCard* InstalledSoundCard() {
  return g_card;
}

}  // namespace milim
