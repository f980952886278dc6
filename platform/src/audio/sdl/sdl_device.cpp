// The SDL audio device: 16-bit stereo at the mixer's rate (SDL converts if the hardware
// differs), the mixer pulled in SDL's callback under the service's lock.
#include <SDL.h>

#include "audio/audio_device.h"

namespace kp {
namespace {

// catch_up stays the base no-op because SDL pulls frames through the callback on its own schedule.
class SdlDevice : public AudioDevice {
 public:
  SdlDevice(Mixer* mixer, std::mutex* lock) : mixer_(mixer), lock_(lock) {}
  ~SdlDevice() override {
    // The device is closed before the subsystem is quit, the reverse of open.
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      *error = std::string("SDL audio: ") + SDL_GetError();
      return false;
    }
    // Set at once, so the destructor balances the init even when opening the device fails.
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = mixer_->output_rate();
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    // The device gets `this` as userdata, so the object must outlive the open device. The
    // destructor closes the device first.
    want.callback = &SdlDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
      *error = std::string("SDL audio device: ") + SDL_GetError();
      return false;
    }
    // Unpausing starts the callback; it may run before audio_open has stored the mixer in the
    // service.
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

 private:
  static void callback(void* self, Uint8* stream, int bytes) {
    auto* d = static_cast<SdlDevice*>(self);
    std::lock_guard<std::mutex> hold(*d->lock_);
    // Four bytes per frame (two 16-bit channels). No format changes are allowed when opening, so
    // SDL converts to this spec.
    d->mixer_->mix(reinterpret_cast<int16_t*>(stream), bytes / 4);
  }

  Mixer* mixer_;
  std::mutex* lock_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> audio_sdl_device(Mixer* mixer, std::mutex* lock, std::string* error) {
  auto d = std::make_unique<SdlDevice>(mixer, lock);
  if (!d->open(error)) return nullptr;
  return d;
}

}  // namespace kp
