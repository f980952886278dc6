// The motion state of cameras and dynamic objects: its defaults and its owned texts, the
// chase type names and codes, and the track bookkeeping.
#include "core/motion_state.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "core/math.h"
#include "core/memory.h"
#include "core/report.h"
#include "core/world_state.h"
#include "kavrel_api.h"

// The two default texts are copied first because a failed copy must leave the rest of the state
// alone. Only after both copies exist is the record reset.
int motion_init_defaults(Motion* m) {
  const struct {
    char** slot;
    const char* text;
  } defaults[] = {{&m->track_name, "NO_TRACK"}, {&m->chase_type_name, "NO_CHASE"}};
  // Each copy is made before the text it replaces goes: a state that cannot get it keeps its own.
  for (const auto& d : defaults)
    if (mem_replace_text(d.slot, d.text) != 0) return -1;
  // The chased name is freed here because the reset below clears the pointer, and its memory would
  // otherwise be lost. mem_free ignores NULL, so a state without a chased name passes through.
  mem_free(m->chased_name);
  // Motion{} zeroes every field, pointers included, so the two texts just copied are held here and
  // put back. Without this they would leak and the state would have no default texts.
  char* track_name = m->track_name;
  char* chase_type_name = m->chase_type_name;
  *m = Motion{};
  m->track_name = track_name;
  m->chase_type_name = chase_type_name;
  // Only these fields differ from zero; everything else, such as offsets, speed, force and
  // falling, stays zero from the reset.
  m->next_point_on_track = 1;
  m->chase_softness = MOTION_DEFAULT_CHASE_SOFTNESS;
  m->chase_type = NO_CHASE;
  m->max_speed = FLOAT_MAX_AS_DOUBLE;
  m->rotation_space = WORLD_SPACE;
  m->time_based = 1;
  return 0;
}

// Nulling the pointers after freeing means a second call, or a later motion_init_defaults, finds
// NULL and frees nothing twice.
void motion_free_texts(Motion* m) {
  mem_free(m->track_name);
  mem_free(m->chased_name);
  mem_free(m->chase_type_name);
  m->track_name = m->chased_name = m->chase_type_name = nullptr;
}

namespace {

struct ChaseTypeName {
  const char* name;
  int code;
};
// Lookups in both directions scan this table in order, and names compare without case. A code
// listed twice would always give its first name.
constexpr ChaseTypeName kChaseTypes[] = {
    {"NO_CHASE", NO_CHASE},           {"CHASE_LOCATION", CHASE_LOCATION}, {"CHASE_PRECISE", CHASE_PRECISE},
    {"CHASE_FLEXIBLE", CHASE_FLEXIBLE}, {"CHASE_PHYSICS", CHASE_PHYSICS},   {"CHASE_TRACK", CHASE_TRACK},
    {"CHASE_TRACK_AIRPLANE", CHASE_TRACK_AIRPLANE}};

}  // namespace

int chase_type_from_name(const char* name, int* falling, double* height) {
  *falling = 0;
  if (!name) return NO_CHASE;
  std::string base = name;
  std::string upper = base;
  // The upper-case copy exists only to find "_FALL" without regard to case. toupper maps one char
  // to one char, so the index found is also the index in the original name, which sscanf then
  // reads.
  for (char& ch : upper) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  const size_t fall = upper.find("_FALL");
  if (fall != std::string::npos) {
    const char* number = name + fall + 5;
    double h = 0;
    // Example: "chase_track_fall12.5" has "_FALL" at index 11, so the number is read from index 16
    // as 12.5, setting falling to 1 and height to 12.5. The base becomes "chase_track", which
    // gives CHASE_TRACK.
    if (std::sscanf(number, "%lf", &h) != 1) {
      engine_log_printf("chase_convert_string_to_number: coudnt extract the number after FALL\n");
    } else {
      *falling = 1;
      *height = h;
    }
    // The name is cut at the suffix even when no number followed it, so "CHASE_TRACK_FALL" still
    // gives CHASE_TRACK, not falling.
    base.resize(fall);
  }
  for (const auto& t : kChaseTypes)
    if (strcasecmp(base.c_str(), t.name) == 0) return t.code;
  engine_log_printf("chase_convert_string_to_number: Chasing type %s is not supported yet\n", name);
  *falling = 0;
  return NO_CHASE;
}

const char* chase_type_base_name(int code) {
  for (const auto& t : kChaseTypes)
    if (t.code == code) return t.name;
  // "" rather than NULL, so callers such as chase_type_to_name can test base[0] without a null
  // check.
  return "";
}

void chase_type_to_name(int code, int falling, double height, char* out, unsigned size) {
  if (!out || size == 0) return;
  const char* base = chase_type_base_name(code);
  if (falling && base[0])
    std::snprintf(out, size, "%s_FALL%lG", base, height);
  else
    std::snprintf(out, size, "%s", base);
}

void motion_track_bookkeeping(Motion* m, const double location[3], TrackNextPoint next_point) {
  const Track* t = m->track;
  // The check comes before anything is written, so a track without points leaves the state exactly
  // as it was.
  if (t && (t->point_count <= 0 || !t->points)) return;
  vector_copy(location, m->location_before_falling);
  if (!t) {
    if (next_point == TrackNextPoint::set) m->next_point_on_track = 1;
    return;
  }
  double q[3];
  // Distances are measured in track space, with the offset taken off the location. Squared
  // distances keep the same order as real ones, so no square root is needed.
  vector_subtract(location, m->track_offset, q);
  int closest = 0;
  double best = vector_square_distance(q, t->points);
  for (int i = 1; i < t->point_count; i++) {
    const double d = vector_square_distance(q, t->points + 3 * i);
    if (d < best) {
      best = d;
      closest = i;
    }
  }
  // Example: with 4 points and index 3 nearest, next wraps to 0. The on-track location takes x and
  // y from the location and z from that next point plus the offset's z.
  const int next = closest + 1 < t->point_count ? closest + 1 : 0;
  m->location_before_falling[2] = t->points[3 * next + 2] + m->track_offset[2];
  // With keep the next point is never touched. With set_if_cyclic, an open track keeps its current
  // next point.
  if (next_point == TrackNextPoint::set || (next_point == TrackNextPoint::set_if_cyclic && t->cyclic))
    m->next_point_on_track = next;
}

void motion_set_absolute_speed(Motion* m, double s) {
  double direction[3];
  vector_copy(m->speed, direction);
  // A zero speed has no direction to normalise, so it falls back to (1, 0, 0). Example: speed (3,
  // 4, 0) with s = 10 becomes (6, 8, 0).
  if (vector_normalize(direction) != 0) vector_set(direction, 1, 0, 0);
  vector_scale(direction, s, m->speed);
  m->absolute_speed = s;
}

int motion_chase(Motion* m, Camera* camera, DynamicObject* object, Group* group, const char* name) {
  // The name goes first so that a failed copy leaves all three chased pointers as they were.
  if (mem_replace_text(&m->chased_name, name) != 0) return -1;
  m->chased_camera = camera;
  m->chased_object = object;
  m->chased_group = group;
  return 0;
}

int motion_set_next_point(Motion* m, int index) {
  const Track* t = m->track;
  if (!t || t->point_count <= 0) return -1;
  const int last = t->point_count - 1;
  // The index is clamped and stored even when out of range. Example: with 5 points, 7 stores 4 and
  // returns -1, and -2 stores 0.
  const int kept = index < 0 ? 0 : index > last ? last : index;
  m->next_point_on_track = kept;
  return kept == index ? 0 : -1;
}

int motion_set_track(Motion* m, Track* t, const double location[3], TrackNextPoint next_point) {
  // A NULL track skips the bookkeeping, so the next point and the location before falling keep
  // their old values.
  if (mem_replace_text(&m->track_name, t ? t->name : "NO_TRACK") != 0) return -1;
  m->track = t;
  if (t) motion_track_bookkeeping(m, location, next_point);
  return 0;
}
