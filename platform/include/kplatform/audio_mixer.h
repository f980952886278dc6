// The mixer of the audio service as plain code: a fixed set of voices playing shared
// PcmSounds into 16-bit stereo at the output rate. Each voice has a volume (0..255), a
// frequency (its playback rate, resampled by linear interpolation), pause, loop, and either
// a pan (flat voices, centred) or a position relative to the listener, who sits at the
// origin with +x to the right and +y up (front and back sound alike). A positional voice's
// gain is min / clamp(distance, min, max) and its balance follows x / distance.
// Voices are named by handles that carry a generation, so a stale handle never reaches the
// voice that took its place. Not thread-safe: the service locks around it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "kplatform/audio_pcm.h"
#include "kplatform/export.h"

namespace kp {

struct VoiceStart {
  std::shared_ptr<const PcmSound> sound;
  bool loop = false;
  bool positional = false;
  float min_distance = 1.0f;
  float max_distance = 1000000000.0f;
  float position[3] = {0, 0, 0};
};

class KP_API Mixer {
 public:
  explicit Mixer(int output_rate, int voices = 32);

  // A free voice starts; its handle (> 0), or -1 when every voice is busy or the sound is empty.
  int play(const VoiceStart& start);
  bool stop(int voice);
  void stop_all();
  bool is_playing(int voice) const;
  bool set_volume(int voice, int volume);  // clamped to 0..255
  int volume(int voice) const;             // -1 for a voice that is not playing
  bool set_frequency(int voice, int hz);   // clamped to 100..705600
  int frequency(int voice) const;          // -1 for a voice that is not playing
  bool set_paused(int voice, bool paused);
  bool paused(int voice) const;
  bool set_position(int voice, const float position[3]);
  int active_voices() const;

  // Mixes `frames` stereo frames into out (interleaved left, right) and advances the voices.
  void mix(int16_t* out, int frames);
  // Advances the voices by `frames` without producing output.
  void skip(int64_t frames);

  int output_rate() const { return rate_; }
  int voice_count() const { return static_cast<int>(voices_.size()); }

 private:
  struct Voice {
    bool active = false;
    uint32_t generation = 0;
    std::shared_ptr<const PcmSound> sound;
    double position = 0;  // in source frames
    int frequency = 0;
    int volume = 255;
    bool paused = false;
    bool loop = false;
    bool positional = false;
    float min_distance = 1, max_distance = 1;
    float where[3] = {0, 0, 0};
    float gain_left = 1, gain_right = 1;
  };
  Voice* find(int voice);
  const Voice* find(int voice) const;
  void update_gains(Voice& v) const;

  int rate_;
  std::vector<Voice> voices_;
  std::vector<float> accumulator_;
};

// The gains of a positional voice at `where` (volume 255): what the mixer applies.
KP_API void positional_gains(const float where[3], float min_distance, float max_distance, float* left, float* right);

}  // namespace kp
