// Sound records: the list, names and freeing.
#include "media/sound_record.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/memory.h"
#include "core/report.h"
#include "media/sound_system.h"

namespace {

// Head of the singly linked list of every record. New records are appended at the tail, so the
// list runs in load order, and sound_free_all empties it.
SoundRecord* g_sounds = nullptr;

// Any ".mp3" anywhere in the path counts, compared case-sensitively, so "a.mp3.wav" is MP3 and
// "A.MP3" is not.
bool path_is_mp3(const char* path) { return std::strstr(path, ".mp3") != nullptr; }

}  // namespace

SoundRecord* sound_first() { return g_sounds; }

// Compares addresses only while walking the list, so a pointer that is not in the list gives false
// without being read.
bool sound_is_sound(const void* p) {
  if (!p) return false;
  for (const SoundRecord* s = g_sounds; s; s = s->next)
    if (s == p) return true;
  return false;
}

SoundRecord* sound_find_by_name(const char* name) {
  if (!name) return nullptr;
  // Exact strcmp, so "Door" and "door" are different names; the first match in load order wins.
  for (SoundRecord* s = g_sounds; s; s = s->next)
    if (std::strcmp(s->name, name) == 0) return s;
  return nullptr;
}

// Example: base "boom", with "boom" and "boom_1" to "boom_9" all taken, makes the stem "boom_1";
// that is taken, so "boom_1_1" is tried next. Each round adds two characters, so the loop ends at
// a free name or when a form reaches 50 characters.
bool sound_unique_name(const char* base, std::string* out) {
  std::string stem = base ? base : "";
  for (;;) {
    if (stem.size() >= static_cast<size_t>(SOUND_NAME_SIZE)) return false;
    if (!sound_find_by_name(stem.c_str())) {
      *out = stem;
      return true;
    }
    for (int k = 1; k <= 9; k++) {
      std::string candidate = stem + "_" + std::to_string(k);
      if (candidate.size() >= static_cast<size_t>(SOUND_NAME_SIZE)) return false;
      if (!sound_find_by_name(candidate.c_str())) {
        *out = candidate;
        return true;
      }
    }
    stem += "_1";
  }
}

bool sound_record_set_name(SoundRecord* s, const char* name) {
  // Same 1..49 check as sound_record_create. The old name is freed only after the copy succeeded,
  // so a failure leaves the record as it was.
  if (!name || !name[0] || std::strlen(name) >= static_cast<size_t>(SOUND_NAME_SIZE)) return false;
  char* copy = mem_strdup(name);
  if (!copy) return false;
  mem_free(s->name);
  s->name = copy;
  return true;
}

SoundRecord* sound_record_create(const char* path, const char* name, int entity_kind, const char* entity_name,
                                 double distance_reach) {
  if (!path) {
    engine_report_error("sound_record_create: got a NULL path\n");
    return nullptr;
  }
  if (!name || !name[0] || std::strlen(name) >= static_cast<size_t>(SOUND_NAME_SIZE)) {
    engine_report_errorf("sound_record_create: a sound name must have 1 to %d characters\n", SOUND_NAME_SIZE - 1);
    return nullptr;
  }
  auto* s = static_cast<SoundRecord*>(mem_alloc(sizeof(SoundRecord)));
  if (s) s->path = mem_strdup(path);
  if (s) s->name = mem_strdup(name);
  if (s && entity_name) s->entity_name = mem_strdup(entity_name);
  // Any failed duplicate undoes the whole record before it is linked, so the list never holds a
  // half-built record.
  if (!s || !s->path || !s->name || (entity_name && !s->entity_name)) {
    engine_report_error("sound_record_create: failed to alloc mem\n");
    if (s) {
      mem_free(s->path);
      mem_free(s->name);
      mem_free(s->entity_name);
    }
    mem_free(s);
    return nullptr;
  }
  std::memcpy(s->tag, SOUND_TAG, std::strlen(SOUND_TAG) + 1);
  // A kind outside OBJECT..GROUP (1..3) is stored as NONE, so 7 becomes 0. The entity itself is
  // looked up by name later.
  s->entity_kind = static_cast<int16_t>(entity_kind >= SOUND_ENTITY_OBJECT && entity_kind <= SOUND_ENTITY_GROUP
                                            ? entity_kind
                                            : SOUND_ENTITY_NONE);
  s->frequency = 44100;
  s->format = path_is_mp3(path) ? SOUND_FORMAT_MP3 : SOUND_FORMAT_WAV;
  s->distance_factor = 1.0f;
  s->distance_reach = distance_reach;
  // Walks to the last next pointer so that the new record is appended, which keeps load order.
  SoundRecord** slot = &g_sounds;
  while (*slot) slot = &(*slot)->next;
  *slot = s;
  return s;
}

bool sound_record_from_world(const char* routine, const std::string& name, int entity_kind,
                             const std::string& entity, const std::string& path) {
  // With kind NONE the entity string is ignored and no entity name is stored.
  const char* entity_name = entity_kind == SOUND_ENTITY_NONE ? nullptr : entity.c_str();
  if (SoundRecord* same = sound_find_by_name(name.c_str())) {
    const bool same_entity = same->entity_kind == entity_kind &&
                             (entity_name ? same->entity_name && std::strcmp(same->entity_name, entity_name) == 0
                                          : !same->entity_name);
    // A world read again finds its own record. Nothing new is made; the record is only marked
    // pending so that sound_world_loaded attaches it again.
    if (same_entity && same->path && path == same->path) {
      same->pending = 1;
      return true;
    }
  }
  std::string unique;
  // Any other clash, such as "door" already used with another path, gets a numbered form such as
  // "door_1".
  if (!sound_unique_name(name.c_str(), &unique)) {
    engine_report_errorf("%s: the sound name %s is longer than %d characters\n", routine, name.c_str(),
                         SOUND_NAME_SIZE - 1);
    return false;
  }
  SoundRecord* s = sound_record_create(path.c_str(), unique.c_str(), entity_kind, entity_name, SOUND_WORLD_DISTANCE_REACH);
  if (s) s->pending = 1;
  return s != nullptr;
}

const char* sound_kind_word(int kind) {
  switch (kind) {
    case SOUND_ENTITY_OBJECT: return "object";
    case SOUND_ENTITY_POLYGON: return "polygon";
    case SOUND_ENTITY_GROUP: return "group";
    default: return "no_object";
  }
}

// The inverse of sound_kind_word, except that "no_object", like NULL and any unknown word, maps to
// NONE.
int sound_kind_from_word(const char* word) {
  if (!word) return SOUND_ENTITY_NONE;
  if (std::strcmp(word, "object") == 0) return SOUND_ENTITY_OBJECT;
  if (std::strcmp(word, "polygon") == 0) return SOUND_ENTITY_POLYGON;
  if (std::strcmp(word, "group") == 0) return SOUND_ENTITY_GROUP;
  return SOUND_ENTITY_NONE;
}

int64_t sound_free_all() {
  // The shutdown also zeroes each record's sample and channel, so no handle into the closed
  // service outlives the records.
  sound_system_shutdown();  // the samples and voices go with the records
  return mem_free_list(g_sounds, [](SoundRecord* s) {
    mem_free(s->path);
    mem_free(s->name);
    mem_free(s->entity_name);
    mem_free(s);
  });
}
