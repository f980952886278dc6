// The motion state of cameras and dynamic objects: its defaults and its owned texts.
#include "core/motion_state.h"

#include "core/memory.h"
#include "core/world_state.h"
#include "kavrel_api.h"

int motion_init_defaults(Motion* m) {
  const struct {
    char** slot;
    const char* text;
  } defaults[] = {{&m->track_name, "NO_TRACK"}, {&m->chase_type_name, "NO_CHASE"}};
  // Each copy is made before the text it replaces goes: a state that cannot get it keeps its own.
  for (const auto& d : defaults) {
    char* copy = mem_strdup(d.text);
    if (!copy) return -1;
    mem_free(*d.slot);
    *d.slot = copy;
  }
  mem_free(m->chased_name);
  char* track_name = m->track_name;
  char* chase_type_name = m->chase_type_name;
  *m = Motion{};
  m->track_name = track_name;
  m->chase_type_name = chase_type_name;
  m->next_point_on_track = 1;
  m->chase_softness = MOTION_DEFAULT_CHASE_SOFTNESS;
  m->chase_type = NO_CHASE;
  m->max_speed = FLOAT_MAX_AS_DOUBLE;
  m->rotation_space = WORLD_SPACE;
  m->time_based = 1;
  return 0;
}

void motion_free_texts(Motion* m) {
  mem_free(m->track_name);
  mem_free(m->chased_name);
  mem_free(m->chase_type_name);
  m->track_name = m->chased_name = m->chase_type_name = nullptr;
}
