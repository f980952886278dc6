// Sound records: the sounds the engine knows, in load order, each a sound file with a name,
// an optional entity it is attached to (a dynamic object, a polygon or a group) and the
// playing state the audio back end keeps in it. Text worlds carry sounds as SOUND records;
// the list lives until the engine shuts down.
#pragma once
#include <cstdint>
#include <string>

constexpr int SOUND_NAME_SIZE = 50;   // names have at most 49 characters
constexpr const char* SOUND_TAG = "SoundObject";

// Kinds of attached entity.
constexpr int SOUND_ENTITY_NONE = 0;
constexpr int SOUND_ENTITY_OBJECT = 1;
constexpr int SOUND_ENTITY_POLYGON = 2;
constexpr int SOUND_ENTITY_GROUP = 3;

// Sample formats.
constexpr int SOUND_FORMAT_MP3 = 4;
constexpr int SOUND_FORMAT_WAV = 5;

// Distance reach of sounds that world files bring.
constexpr double SOUND_WORLD_DISTANCE_REACH = 1000.0;

struct SoundRecord {
  char tag[12];                   // "SoundObject"
  int32_t sample;                 // the back end's sample, 0 while none is loaded
  char* path;                     // the sound file (any length: a world may lie deep in folders)
  void* entity;                   // attached entity, NULL when none is attached
  int16_t entity_kind;            // SOUND_ENTITY_*
  char* entity_name;              // the entity's name as a world file gives it (resolved by name)
  char* name;                     // unique among sounds (exact comparison), 1..49 characters
  int32_t channel;                // of the last play; 0 none, -1 the last play failed
  double volume;                  // back end scale 0..254
  int32_t frequency;              // 44100
  int32_t format;                 // SOUND_FORMAT_*
  float velocity[3];              // always 0
  float distance_factor;          // 1, or world sound scale / (reach * 0.02)
  double distance_reach;          // as given at load
  int32_t pending;                // read from a world: entity and sample still to find
  SoundRecord* next;              // load order
};

// The head of the sounds list (load order).
SoundRecord* sound_first();
// True when p is a record of the sounds list.
bool sound_is_sound(const void* p);
// The first sound with this name (exact comparison); NULL when none.
SoundRecord* sound_find_by_name(const char* name);

// A free name made from `base`: the base itself, else "%s_%d" with 1..9, else "_1" is
// appended to the base and the search repeats. False when the name grows past the limit.
bool sound_unique_name(const char* base, std::string* out);
// Replaces the record's name (checked: 1..49 characters); false when memory runs out.
bool sound_record_set_name(SoundRecord* s, const char* name);

// A new record at the tail of the list: tag, path, name (used as given: the caller made it
// unique), format from the path (".mp3" MP3, otherwise WAV), frequency 44100, distance
// factor 1, the entity by kind and name (not resolved). NULL after a report when the name
// is empty or too long or memory runs out.
SoundRecord* sound_record_create(const char* path, const char* name, int entity_kind, const char* entity_name,
                                 double distance_reach);

// A sound a world file brings: its name, the kind and name of its entity, and its file in
// the "Sounds" folder beside the world (`path`). The same sound read again (same name,
// entity and path) is only marked to be attached again; otherwise a new record under a
// unique form of the name. Either way it waits (pending) for the world to be digested.
// False after a report when the name is longer than the limit or memory runs out.
bool sound_record_from_world(const char* routine, const std::string& name, int entity_kind,
                             const std::string& entity_name, const std::string& path);

// The word of an entity kind in world files: "object", "polygon", "group", "no_object".
const char* sound_kind_word(int kind);
// SOUND_ENTITY_NONE for any other word (compared exactly).
int sound_kind_from_word(const char* word);

// Frees every sound record; returns the bytes of engine memory given back.
int64_t sound_free_all();
