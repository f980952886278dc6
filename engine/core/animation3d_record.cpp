// 3D animation records: creating and freeing sequences, freeing models, unique names, and
// objects letting go of a model or sequence that is deleted.
#include "core/animation3d_record.h"

#include <strings.h>

#include "core/dynamic_object_record.h"
#include "core/handles.h"
#include "core/memory.h"
#include "core/unique_names.h"
#include "kavrel_api.h"

namespace {

// A failed search keeps the name as it is (after the routine's report).
char* unique_or_same(char* found, const char* name) { return found ? found : mem_strdup(name); }

}  // namespace

// A negative count is treated as zero, and with zero no frame arrays are allocated. If copying the
// name or allocating either array fails, everything is released and null is returned. On success
// the sequence plays at speed 1, is cyclic, is marked temporary, and is registered as a handle;
// its frame entries are left for the caller to fill.
Sequence3D* sequence3d_create(const char* name, int count) {
  auto* s = static_cast<Sequence3D*>(mem_alloc(sizeof(Sequence3D)));
  if (!s) return nullptr;
  s->name = mem_strdup(name ? name : "");
  if (count > 0) {
    s->frame_indices = static_cast<int32_t*>(mem_alloc(sizeof(int32_t) * static_cast<size_t>(count)));
    s->frame_durations = static_cast<int32_t*>(mem_alloc(sizeof(int32_t) * static_cast<size_t>(count)));
  }
  if (!s->name || (count > 0 && (!s->frame_indices || !s->frame_durations))) {
    mem_free(s->name);
    mem_free(s->frame_indices);
    mem_free(s->frame_durations);
    mem_free(s);
    return nullptr;
  }
  s->tag = ENTITY_TYPE_SEQUENCE3D;
  s->count = count > 0 ? count : 0;
  s->speed_factor = 1.0;
  s->cyclic = 1;
  s->temporary = 1;
  handle_register(s);
  return s;
}

// Frees only this record and what it owns; it neither unlinks it from a model's list nor touches
// any object that points at it.
void sequence3d_free(Sequence3D* s) {
  if (!s) return;
  mem_free(s->frame_indices);
  mem_free(s->frame_durations);
  mem_free(s->name);
  mem_free(s);
}

// Each node is unlinked from the head of its list before it is freed, so the model never points at
// a freed frame or sequence.
void anim3d_free(Animation3D* a) {
  if (!a) return;
  while (Frame3D* f = a->frames) {
    a->frames = f->next;
    mem_free(f->name);
    mem_free(f);
  }
  while (Sequence3D* s = a->sequences) {
    a->sequences = s->next;
    sequence3d_free(s);
  }
  mem_free(a->name);
  mem_free(a->file_name);
  mem_free(a->file_data);
  mem_free(a);
}

// The last-loaded pointer is cleared first, because every model it could name is about to be
// freed.
int64_t anim3d_free_all() {
  g_world.last_loaded_animation3d = nullptr;
  return mem_free_list(g_world.animations3d, anim3d_free);
}

// Model names are compared without regard to case. If the suffixing routine finds no free name,
// the caller gets a fresh copy of the name unchanged.
char* anim3d_find_unique_name(const char* name) {
  if (!name) name = "";
  return unique_or_same(unique_name_appending_suffix("anim3d_find_unique_name", name,
                                                     [](const char* n) {
                                                       for (const Animation3D* a = g_world.animations3d; a;
                                                            a = a->next)
                                                         if (a->name && strcasecmp(a->name, n) == 0) return true;
                                                       return false;
                                                     }),
                        name);
}

// As for models, but only this model's frame names count as taken.
char* frame3d_find_unique_name(const Animation3D* a, const char* name) {
  if (!name) name = "";
  return unique_or_same(unique_name_appending_suffix("frame3d_find_unique_name", name,
                                                     [a](const char* n) {
                                                       for (const Frame3D* f = a->frames; f; f = f->next)
                                                         if (f->name && strcasecmp(f->name, n) == 0) return true;
                                                       return false;
                                                     }),
                        name);
}

// As for frames, but checked against this model's sequence names.
char* sequence3d_find_unique_name(const Animation3D* a, const char* name) {
  if (!name) name = "";
  return unique_or_same(unique_name_appending_suffix("sequence3d_find_unique_name", name,
                                                     [a](const char* n) {
                                                       for (const Sequence3D* s = a->sequences; s; s = s->next)
                                                         if (s->name && strcasecmp(s->name, n) == 0) return true;
                                                       return false;
                                                     }),
                        name);
}

namespace {

// Membership is by pointer identity, not by name.
bool in_model(const Sequence3D* s, const Animation3D* a) {
  for (const Sequence3D* t = a->sequences; t; t = t->next)
    if (t == s) return true;
  return false;
}

// A temporary current sequence belongs to the object and is freed; any other is only let go.
void drop_current(DynamicObject* o) {
  if (o->sequence3d && o->sequence3d->temporary) sequence3d_free(o->sequence3d);
  o->sequence3d = nullptr;
}

}  // namespace

// This must run before the model is freed, since its second pass walks the model's sequence list.
// The first pass strips the model from every object that uses it.
void objects_forget_anim3d(const Animation3D* a) {
  if (g_world.last_loaded_animation3d == a) g_world.last_loaded_animation3d = nullptr;
  for (DynamicObject* o = g_world.dynamic_objects; o; o = o->next) {
    if (o->animation3d != a) continue;
    // A blend plays frames of its own model only.
    drop_current(o);
    o->animation3d = nullptr;
    o->next_sequence3d = nullptr;
  }
  // Sequences of the model that other objects were told to play.
  for (DynamicObject* o = g_world.dynamic_objects; o; o = o->next) {
    // Temporary sequences are skipped here because they never sit in a model's list, so in_model
    // could not match them.
    if (o->sequence3d && !o->sequence3d->temporary && in_model(o->sequence3d, a)) o->sequence3d = nullptr;
    if (o->next_sequence3d && in_model(o->next_sequence3d, a)) o->next_sequence3d = nullptr;
  }
}

// Clears every object's pointer to the deleted sequence, as current or as next.
void objects_forget_sequence3d(const Sequence3D* s) {
  for (DynamicObject* o = g_world.dynamic_objects; o; o = o->next) {
    if (o->sequence3d == s) o->sequence3d = nullptr;
    if (o->next_sequence3d == s) {
      // A blend towards it has nowhere to go: it goes too.
      if (o->sequence3d && o->sequence3d->temporary) drop_current(o);
      o->next_sequence3d = nullptr;
    }
  }
}
