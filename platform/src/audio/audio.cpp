// The audio service: the chosen back end, the samples by id and the mixer's voices, behind
// one lock that the SDL callback takes too.
#include "kplatform/audio.h"

#include <map>
#include <memory>
#include <mutex>

#include "audio/audio_device.h"
#include "kplatform/environment.h"
#include "kplatform/files.h"
#include "kplatform/msgbox.h"

namespace kp {
namespace {

// A loaded sound with the settings that audio_play copies into each new voice. The sound is held
// by shared_ptr, so a voice already playing keeps it alive after audio_sample_free removes the
// sample.
struct Sample {
  std::shared_ptr<const PcmSound> sound;
  bool positional = false;
  bool loop = false;
  float min_distance = 1.0f;
  // Accepted only as min > 0 and max >= min, as checked in audio_sample_set_min_max_distance.
  float max_distance = 1000000000.0f;
};

// All audio state, guarded by `lock`. audio_open hands the same mutex to the SDL device, so the
// callback's mixing and every service call exclude each other.
struct Service {
  std::mutex lock;
  AudioTier tier = AudioTier::none;
  std::unique_ptr<Mixer> mixer;
  std::unique_ptr<AudioDevice> device;
  std::map<int, Sample> samples;
  // Ids start at 1 because 0 is the failure result of audio_sample_add and audio_sample_load.
  // audio_close does not reset it, so ids from an earlier open are not handed out again.
  int next_sample = 1;
};

Service& service() {
  static Service* s = new Service;  // lives to the end: the SDL callback may still run at exit
  return *s;
}

// Runs `fn` on the open mixer under the lock, after the device caught up with the clock.
template <class Fn>
auto with_mixer(Fn fn, decltype(fn(std::declval<Mixer&>())) if_closed) {
  Service& s = service();
  std::lock_guard<std::mutex> hold(s.lock);
  // `if_closed` is the caller's failure value: false for setters, -1 for the volume and frequency
  // getters.
  if (!s.mixer) return if_closed;
  // With the null device this first advances the voices to the current clock. A query then sees,
  // for example, that a sound ended in the meantime.
  s.device->catch_up();
  return fn(*s.mixer);
}

}  // namespace

AudioTier audio_default_tier() {
  // KAVREL_AUDIO chooses the tier; any other value falls through to the headless-based choice
  // below.
  if (auto choice = env_text("KAVREL_AUDIO")) {
    if (*choice == "none") return AudioTier::none;
    if (*choice == "null") return AudioTier::null;
    if (*choice == "sdl") return AudioTier::sdl;
  }
  return is_headless() ? AudioTier::null : AudioTier::sdl;
}

bool audio_open(AudioTier tier, std::string* error) {
  // Closing first means a reopen drops every sample and voice. With tier none the call succeeds
  // with nothing open.
  audio_close();
  if (tier == AudioTier::none) return true;
  Service& s = service();
  // The mixer is made before the device because both devices keep a raw pointer to it. Moving the
  // unique_ptr into the service later leaves that pointer valid.
  auto mixer = std::make_unique<Mixer>(kAudioRate, kAudioVoices);
  std::unique_ptr<AudioDevice> device;
  std::string why;
  if (tier == AudioTier::null) {
    device = audio_null_device(mixer.get());
  } else {
    device = audio_sdl_device(mixer.get(), &s.lock, &why);
  }
  // On failure the local mixer is destroyed and the service stays closed, since audio_close has
  // already set the tier to none.
  if (!device) {
    if (error) *error = why;
    return false;
  }
  std::lock_guard<std::mutex> hold(s.lock);
  s.mixer = std::move(mixer);
  s.device = std::move(device);
  s.tier = tier;
  return true;
}

void audio_close() {
  Service& s = service();
  std::unique_ptr<AudioDevice> device;
  std::unique_ptr<Mixer> mixer;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    device = std::move(s.device);
    mixer = std::move(s.mixer);
    s.samples.clear();
    s.tier = AudioTier::none;
  }
  device.reset();  // outside the lock: closing waits for the callback, which takes it
  // The mixer goes after the device, so no callback can still be using it.
  mixer.reset();
}

AudioTier audio_tier() {
  Service& s = service();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.tier;
}

int audio_sample_add(PcmSound sound, bool positional) {
  Service& s = service();
  std::lock_guard<std::mutex> hold(s.lock);
  // Returns 0 when audio is closed or the sound has no frames.
  if (!s.mixer || sound.frames() == 0) return 0;
  Sample sample;
  sample.sound = std::make_shared<const PcmSound>(std::move(sound));
  sample.positional = positional;
  const int id = s.next_sample++;
  if (s.next_sample <= 0) s.next_sample = 1;
  s.samples[id] = std::move(sample);
  return id;
}

int audio_sample_load(const std::string& path, AudioFile kind, bool positional, std::string* error) {
  // Checked early to avoid reading and decoding a file with no audio open. Audio can still close
  // before the add, and that also reports "no audio".
  if (audio_tier() == AudioTier::none) {
    if (error) *error = "no audio";
    return 0;
  }
  std::string bytes;
  if (!read_file(path, &bytes)) {
    if (error) *error = "cannot read the file";
    return 0;
  }
  PcmSound sound;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const bool ok = kind == AudioFile::mp3 ? mp3_decode(data, bytes.size(), &sound, error)
                                         : wav_decode(data, bytes.size(), &sound, error);
  // The decoder has already set *error.
  if (!ok) return 0;
  const int id = audio_sample_add(std::move(sound), positional);
  if (!id && error) *error = "no audio";
  return id;
}

bool audio_sample_free(int sample) {
  Service& s = service();
  std::lock_guard<std::mutex> hold(s.lock);
  // True only for a known id. Voices already playing the sample go on.
  return s.samples.erase(sample) > 0;
}

bool audio_sample_set_loop(int sample, bool loop) {
  Service& s = service();
  std::lock_guard<std::mutex> hold(s.lock);
  auto it = s.samples.find(sample);
  if (it == s.samples.end()) return false;
  it->second.loop = loop;
  return true;
}

bool audio_sample_set_min_max_distance(int sample, float min_distance, float max_distance) {
  Service& s = service();
  std::lock_guard<std::mutex> hold(s.lock);
  auto it = s.samples.find(sample);
  // The `!(x > 0)` form also rejects NaN distances.
  if (it == s.samples.end() || !(min_distance > 0) || !(max_distance >= min_distance)) return false;
  it->second.min_distance = min_distance;
  it->second.max_distance = max_distance;
  return true;
}

int64_t audio_sample_frames(int sample) {
  Service& s = service();
  std::lock_guard<std::mutex> hold(s.lock);
  auto it = s.samples.find(sample);
  return it == s.samples.end() ? -1 : static_cast<int64_t>(it->second.sound->frames());
}

int audio_play(int sample, const float* position) {
  Service& s = service();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!s.mixer) return -1;
  auto it = s.samples.find(sample);
  if (it == s.samples.end()) return -1;
  // Without this, the time elapsed since the last catch_up would be skipped on the new voice too,
  // cutting off its start.
  s.device->catch_up();
  VoiceStart start;
  start.sound = it->second.sound;
  start.loop = it->second.loop;
  start.positional = it->second.positional;
  start.min_distance = it->second.min_distance;
  start.max_distance = it->second.max_distance;
  // The position is ignored for non-positional samples.
  if (position && start.positional)
    for (int i = 0; i < 3; i++) start.position[i] = position[i];
  // The voice handle, or -1 when every voice slot is busy.
  return s.mixer->play(start);
}

bool audio_stop(int voice) {
  return with_mixer([&](Mixer& m) { return m.stop(voice); }, false);
}

void audio_stop_all() {
  with_mixer(
      [](Mixer& m) {
        m.stop_all();
        // Returns a value only to give with_mixer a return type; it is discarded.
        return true;
      },
      false);
}

bool audio_is_playing(int voice) {
  return with_mixer([&](Mixer& m) { return m.is_playing(voice); }, false);
}

bool audio_set_volume(int voice, int volume) {
  return with_mixer([&](Mixer& m) { return m.set_volume(voice, volume); }, false);
}

int audio_get_volume(int voice) {
  return with_mixer([&](Mixer& m) { return m.volume(voice); }, -1);
}

bool audio_set_frequency(int voice, int hz) {
  return with_mixer([&](Mixer& m) { return m.set_frequency(voice, hz); }, false);
}

int audio_get_frequency(int voice) {
  return with_mixer([&](Mixer& m) { return m.frequency(voice); }, -1);
}

bool audio_set_paused(int voice, bool paused) {
  return with_mixer([&](Mixer& m) { return m.set_paused(voice, paused); }, false);
}

bool audio_set_position(int voice, const float position[3]) {
  return with_mixer([&](Mixer& m) { return m.set_position(voice, position); }, false);
}

void audio_null_capture(bool on) {
  Service& s = service();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!s.device) return;
  s.device->catch_up();  // what played before the capture is not kept
  audio_null_device_capture(s.device.get(), on);
}

std::vector<int16_t> audio_null_take() {
  Service& s = service();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!s.device) return {};
  // Catching up first makes the captured audio run up to now.
  s.device->catch_up();
  return audio_null_device_take(s.device.get());
}

}  // namespace kp
