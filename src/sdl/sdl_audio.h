// SDL's audio device as the feed's device: 16-bit mono at AUDIO_RATE, in buffers of 2048
// samples. Its subsystem is started at the first Open and shut with the object.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/audio_feed.h"

namespace milim::platform {

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice() = default;
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  bool Open(AudioFeed& feed) override;
  void Close() override;
  std::string Error() const override { return error_; }

 private:
  static void Callback(void* feed, Uint8* stream, int len);

  bool init_ = false;
  SDL_AudioDeviceID id_ = 0;
  std::string error_;
};

}  // namespace milim::platform
