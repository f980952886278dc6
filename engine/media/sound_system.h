// The sound manager: the engine's one link to the platform's audio service. It starts once,
// at the first sound call, on the tier the platform chooses (or a test chose); it plays the
// sound records, places the voices of attached sounds relative to the current camera, finds
// the entities and samples of sounds that worlds bring, and lets go of deleted entities.
#pragma once
#include <cstdint>

#include "kplatform/audio.h"
#include "media/sound_record.h"

// Minimum and maximum audible distances of positional samples, in the service's units.
constexpr float SOUND_MIN_DISTANCE = 2.0f;
constexpr float SOUND_MAX_DISTANCE = 1000.0f;
// The volume a sound's previous voice drops to when it plays again, and the one
// Kavrel_sound_play_all_sounds gives, on the 0..254 scale.
constexpr int SOUND_MIDDLE_VOLUME = 127;

// Starts the manager if that was never tried; true when sound is available.
bool sound_manager_start();
bool sound_manager_started();  // the start was tried
bool sound_available();
// The tier the next start opens instead of the platform's choice (tests).
void sound_manager_choose_tier(kp::AudioTier tier);
// Closes the audio service and forgets the start, so that the next call starts again.
void sound_system_shutdown();

// The largest of the world's x and y extents * 0.1 * 0.02 when sound started (1 for an
// empty world).
double sound_world_scale();
// 1 for reach 0 or 1, else world sound scale / (reach * 0.02).
float sound_distance_factor(double reach);
// SOUND_ENTITY_* of a handle (NONE for NULL and anything else).
int sound_entity_kind(const void* entity);

// Attaches to entity (an object, polygon or group; anything else detaches).
void sound_record_attach(SoundRecord* s, void* entity);
// Loads path (".mp3" MP3, else ".wav" WAV, else nothing) as a new sound attached to entity.
SoundRecord* sound_load(const char* path, void* entity, double distance_reach);
// The steps of playing; 0, or -1 when no voice started.
int sound_play(SoundRecord* s, int loop);
// Where the entity of an attached sound is for the service: camera space scaled, handed as
// (camera y, camera z, camera x). False when the entity has no place.
bool sound_entity_position(const SoundRecord* s, float out[3]);
// Moves the voices of playing attached sounds; nothing before the manager started.
void sound_update_listener();

// After a world was read: the sounds it brought find their entities by name and load their
// samples (a sound whose file cannot be played stays, silent).
void sound_world_loaded();
// The world goes: its entities are no longer anyone's to follow.
void sound_world_closing();
// An entity is deleted: the sounds attached to it are detached.
void sound_forget_entity(const void* entity);
