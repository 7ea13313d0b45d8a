// milim-voice's readers on arbitrary bytes: a WAV file read and turned into a clip, and a clip
// file decoded back to sound. The first byte picks which.
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "voice_codec.h"
#include "wav_io.h"

namespace voice = milim::voice;

namespace {
// A sound of more than this many samples is only read: converting it takes time by design.
constexpr std::size_t MAX_CONVERTED_SAMPLES = 200000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  try {
    if (data[0] % 2 == 0) {
      const voice::Sound sound = voice::ReadWav(file);
      if (sound.rate <= 0) __builtin_trap();
      if (sound.samples.size() <= MAX_CONVERTED_SAMPLES) {
        const voice::EncodeResult clip = voice::EncodeClip(sound);
        if (clip.clip.size() % voice::RECORD_BYTES != 0 || clip.clip.size() > voice::MAX_BYTES)
          __builtin_trap();
      }
    } else {
      const voice::Sound sound = voice::DecodeClip(file, 22050, 4000);
      if (sound.samples.size() > voice::MAX_SAMPLES) __builtin_trap();
    }
  } catch (const voice::VoiceError&) {
    // Not a sound or clip the tool reads: reported, as the tool does.
  }
  return 0;
}
