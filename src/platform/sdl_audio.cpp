// The audio device (SDL2).
#include "platform/sdl_audio.h"

#include <cstdint>

#include "platform/platform.h"

namespace milim::platform {

namespace {

// 46 ms: with half that, a sound server's stream underran a few times a minute on a busy
// machine (the melody and its tones do not need less latency).
constexpr int AUDIO_BUFFER_SAMPLES = 2048;

}  // namespace

SdlAudioDevice::~SdlAudioDevice() {
  Close();
  if (init_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::Open(AudioFeed& feed) {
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
