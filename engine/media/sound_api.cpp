// The sound exports: every one but the listener update starts the sound manager first; a
// handle that is not a sound of the list is logged and gets the failure value; without
// audio nothing acts.
#include <cmath>
#include <cstring>

#include "core/report.h"
#include "kavrel_api.h"
#include "kplatform/audio.h"
#include "media/sound_record.h"
#include "media/sound_system.h"

namespace {

// The sound behind a handle once the manager has started; NULL after the log line, or
// without audio.
SoundRecord* sound_of(KAVREL_HANDLE sound) {
  // The manager is started before the handle check, and the check runs even without audio, so a
  // bad handle is always logged.
  const bool available = sound_manager_start();
  if (!sound_is_sound(sound)) {
    engine_report_error("\nExpected a sound object but recieved something else");
    return nullptr;
  }
  // A valid sound still gives null when no audio is available.
  return available ? reinterpret_cast<SoundRecord*>(sound) : nullptr;
}

KAVREL_HANDLE handle_of_sound(SoundRecord* s) { return reinterpret_cast<KAVREL_HANDLE>(s); }

}  // namespace

// The manager is not started here; the result of sound_load, null included, is passed straight out
// as a handle.
KAVREL_API KAVREL_HANDLE Kavrel_sound_load(const char* path, KAVREL_HANDLE entity, double distance_reach) {
  return handle_of_sound(sound_load(path, entity, distance_reach));
}

KAVREL_API int Kavrel_sound_attach(KAVREL_HANDLE sound, KAVREL_HANDLE entity) {
  SoundRecord* s = sound_of(sound);
  if (!s) return -1;
  sound_record_attach(s, entity);
  return 0;
}

KAVREL_API int Kavrel_sound_play(KAVREL_HANDLE sound, int loop) {
  SoundRecord* s = sound_of(sound);
  return s ? sound_play(s, loop) : -1;
}

// Stops at the first sound that fails to play and leaves the later ones untouched; each sound
// started gets SOUND_MIDDLE_VOLUME.
KAVREL_API int Kavrel_sound_play_all_sounds(void) {
  if (!sound_manager_start()) return -1;
  for (SoundRecord* s = sound_first(); s; s = s->next) {
    if (sound_play(s, 0) != 0) return -1;
    kp::audio_set_volume(s->channel, SOUND_MIDDLE_VOLUME);
  }
  return 0;
}

KAVREL_API int Kavrel_sound_stop(KAVREL_HANDLE sound) {
  SoundRecord* s = sound_of(sound);
  if (!s) return -1;
  // A channel of 0 or below means the sound is not playing; the channel is reset to 0 either way.
  if (s->channel > 0) kp::audio_stop(s->channel);
  s->channel = 0;
  return 0;
}

KAVREL_API int Kavrel_sound_stop_all_sounds(void) {
  if (!sound_manager_start()) return -1;
  kp::audio_stop_all();
  // After a global stop, every record is marked as having no channel, so no stale channel is used
  // later.
  for (SoundRecord* s = sound_first(); s; s = s->next) s->channel = 0;
  return 0;
}

KAVREL_API int Kavrel_sound_is_sound_playing(KAVREL_HANDLE sound) {
  SoundRecord* s = sound_of(sound);
  if (!s) return -1;
  // A stored channel is not taken as proof of playback; the platform is asked whether that channel
  // still plays.
  return s->channel > 0 && kp::audio_is_playing(s->channel) ? 1 : 0;
}

KAVREL_API int Kavrel_sound_set_volume(KAVREL_HANDLE sound, int volume) {
  SoundRecord* s = sound_of(sound);
  if (!s) return -1;
  // Volume is clamped to 1..1000 and mapped onto 0..254: 1000 gives 254 and 1 gives floor(0.254) =
  // 0.
  const int v = volume < 1 ? 1 : volume > 1000 ? 1000 : volume;
  s->volume = std::floor(v * 0.001 * 254);
  // The volume is applied at once only to a live channel; otherwise it is kept in the record.
  if (s->channel > 0) kp::audio_set_volume(s->channel, static_cast<int>(s->volume));
  return 0;
}

KAVREL_API int Kavrel_sound_get_volume(KAVREL_HANDLE sound) {
  SoundRecord* s = sound_of(sound);
  if (!s || s->channel <= 0) return -1;
  const int v = kp::audio_get_volume(s->channel);
  if (v < 0) return -1;
  // Maps the platform's 0..254 back to the 0..1000 scale, truncating toward zero; without a live
  // channel the result is -1.
  return static_cast<int>(v * (1.0 / 254) * 1000);
}

KAVREL_API int Kavrel_sound_set_frequency(KAVREL_HANDLE sound, int frequency) {
  SoundRecord* s = sound_of(sound);
  if (!s) return -1;
  // The frequency is stored even without a channel, but reading it back needs a live channel.
  s->frequency = frequency;
  if (s->channel > 0) kp::audio_set_frequency(s->channel, frequency);
  return 0;
}

KAVREL_API int Kavrel_sound_get_frequency(KAVREL_HANDLE sound) {
  SoundRecord* s = sound_of(sound);
  if (!s || s->channel <= 0) return -1;
  return kp::audio_get_frequency(s->channel);
}

KAVREL_API int Kavrel_sound_set_pause_mode(KAVREL_HANDLE sound, int yes_no) {
  SoundRecord* s = sound_of(sound);
  if (!s) return -1;
  // Without a live channel the call does nothing, yet it still returns 0.
  if (s->channel > 0) kp::audio_set_paused(s->channel, yes_no != 0);
  return 0;
}

KAVREL_API int Kavrel_sound_set_distance_reach(KAVREL_HANDLE sound, double reach) {
  SoundRecord* s = sound_of(sound);
  if (!s) return -1;
  s->distance_reach = reach;
  // The factor is recomputed from the reach on every call, so the two stay matched.
  s->distance_factor = sound_distance_factor(reach);
  return 0;
}

KAVREL_API const char* Kavrel_sound_get_sound_name(KAVREL_HANDLE sound) {
  SoundRecord* s = sound_of(sound);
  return s ? s->name : nullptr;
}

KAVREL_API int Kavrel_sound_set_sound_name(KAVREL_HANDLE sound, const char* name) {
  SoundRecord* s = sound_of(sound);
  if (!s || !name) return -1;
  if (sound_find_by_name(name)) return -1;  // its own name too: the name is in use
  return sound_record_set_name(s, name) ? 0 : -1;
}

KAVREL_API KAVREL_HANDLE Kavrel_sound_get_handle_using_name(const char* name) {
  if (!sound_manager_start()) return nullptr;
  // An unknown name gives a null handle.
  return handle_of_sound(sound_find_by_name(name));
}

KAVREL_API KAVREL_HANDLE Kavrel_sound_get_handle_using_entity(KAVREL_HANDLE entity) {
  if (!sound_manager_start() || !entity) return nullptr;
  // The first sound in the list attached to the entity is returned; a null entity gives null.
  for (SoundRecord* s = sound_first(); s; s = s->next)
    if (s->entity == entity) return handle_of_sound(s);
  return nullptr;
}

KAVREL_API KAVREL_HANDLE Kavrel_sound_get_first(void) {
  if (!sound_manager_start()) return nullptr;
  return handle_of_sound(sound_first());
}

KAVREL_API KAVREL_HANDLE Kavrel_sound_get_next(KAVREL_HANDLE sound) {
  SoundRecord* s = sound_of(sound);
  // Null at the end of the list, or for a handle that is not a sound.
  return s ? handle_of_sound(s->next) : nullptr;
}

KAVREL_API void Kavrel_sound_update_listener(void) { sound_update_listener(); }
