// The back ends' side of the audio service: a device that pulls from the mixer under the
// service's lock.
#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "kplatform/audio_mixer.h"

namespace kp {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Brings the mixer up to now; called under the lock before every service call.
  virtual void catch_up() {}
};

// The null device: the voices advance with the platform clock.
std::unique_ptr<AudioDevice> audio_null_device(Mixer* mixer);
void audio_null_device_capture(AudioDevice* device, bool on);
std::vector<int16_t> audio_null_device_take(AudioDevice* device);

// The SDL device: the mixer in SDL's audio callback, which takes `lock`. NULL and *error
// when no device opens.
std::unique_ptr<AudioDevice> audio_sdl_device(Mixer* mixer, std::mutex* lock, std::string* error);

}  // namespace kp
