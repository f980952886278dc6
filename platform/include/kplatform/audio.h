// The audio service: samples and voices on one of three back ends.
//   none: no audio; every call fails.
//   null: voices run on the platform clock (a voice ends after its frames at its rate, a
//         loop never ends); nothing is heard, and tests can capture the mixed output.
//   sdl:  the mixer (kplatform/audio_mixer.h) in an SDL2 audio callback.
// Output is 44100 Hz 16-bit stereo with 64 voices. Calls may come from any one thread; the
// service locks against the SDL callback.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kplatform/audio_pcm.h"
#include "kplatform/export.h"

namespace kp {

enum class AudioTier { none, null, sdl };

constexpr int kAudioRate = 44100;
constexpr int kAudioVoices = 64;

// KAVREL_AUDIO=none|null|sdl, else null without a display and sdl with one.
KP_API AudioTier audio_default_tier();
// Opens the tier (closing any open one). False with the reason when the SDL device cannot
// be opened; the service is then closed (tier none).
KP_API bool audio_open(AudioTier tier, std::string* error);
KP_API void audio_close();
KP_API AudioTier audio_tier();  // none while closed

enum class AudioFile { wav, mp3 };
// A sample from a file (a real path) or from decoded sound; its id (> 0), or 0 after which
// *error says why. Samples start flat and not looping.
KP_API int audio_sample_load(const std::string& path, AudioFile kind, bool positional, std::string* error);
KP_API int audio_sample_add(PcmSound sound, bool positional);
KP_API bool audio_sample_free(int sample);  // voices playing it play on
KP_API bool audio_sample_set_loop(int sample, bool loop);
KP_API bool audio_sample_set_min_max_distance(int sample, float min_distance, float max_distance);
KP_API int64_t audio_sample_frames(int sample);  // -1 for an unknown sample

// A voice of the sample (at `position` when the sample is positional; NULL: the origin); its
// handle (> 0) or -1.
KP_API int audio_play(int sample, const float* position);
KP_API bool audio_stop(int voice);
KP_API void audio_stop_all();
KP_API bool audio_is_playing(int voice);
KP_API bool audio_set_volume(int voice, int volume);  // 0..255
KP_API int audio_get_volume(int voice);               // -1 when not playing
KP_API bool audio_set_frequency(int voice, int hz);
KP_API int audio_get_frequency(int voice);            // -1 when not playing
KP_API bool audio_set_paused(int voice, bool paused);
KP_API bool audio_set_position(int voice, const float position[3]);

// Null tier: while capturing, what the voices play as the clock runs is kept (up to a
// minute) and handed out by audio_null_take (interleaved stereo).
KP_API void audio_null_capture(bool on);
KP_API std::vector<int16_t> audio_null_take();

}  // namespace kp
