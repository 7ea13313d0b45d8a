// The audio device (SDL2).
#include "sdl/sdl_audio.h"

#include <cstdint>

#ifdef MILIM_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include "platform/platform.h"

namespace milim::platform {

namespace {

// 46 ms: with half that, a sound server's stream underran a few times a minute on a busy
// machine (the melody and its tones do not need less latency).
constexpr int AUDIO_BUFFER_SAMPLES = 2048;

#ifdef MILIM_HAVE_ALSA
void QuietAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

// While a device is looked for, ALSA's library keeps to itself the lines it would print about
// every step of its search (eight on a machine without a sound card): SDL's error, which the
// feed reports in one line, says why none opened. Its messages at other times are printed.
class QuietAlsa {
 public:
#ifdef MILIM_HAVE_ALSA
  QuietAlsa() { snd_lib_error_set_handler(QuietAlsaMessage); }
  ~QuietAlsa() { snd_lib_error_set_handler(nullptr); }
#else
  QuietAlsa() = default;
#endif
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;
};

}  // namespace

SdlAudioDevice::~SdlAudioDevice() {
  Close();
  if (init_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::Open(AudioFeed& feed) {
  const QuietAlsa quiet;
  if (!init_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error_ = SDL_GetError();
      return false;
    }
    init_ = true;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = AUDIO_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = AUDIO_BUFFER_SAMPLES;
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = &feed;
  id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id_ == 0) {
    error_ = SDL_GetError();
    return false;
  }
  SDL_PauseAudioDevice(id_, 0);
  return true;
}

void SdlAudioDevice::Close() {
  if (id_ != 0) SDL_CloseAudioDevice(id_);
  id_ = 0;
}

void SdlAudioDevice::Callback(void* feed, Uint8* stream, int len) {
  static_cast<AudioFeed*>(feed)->Fill(reinterpret_cast<std::int16_t*>(stream), len / 2);
}

}  // namespace milim::platform
