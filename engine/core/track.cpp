// Tracks: the record, its list and its name (the Kavrel_track_ exports: core/track_api.cpp).
#include "core/track.h"

#include <strings.h>

#include <cstring>
#include <limits>

#include "core/handles.h"
#include "core/memory.h"
#include "core/report.h"
#include "core/unique_names.h"
#include "kavrel_api.h"

// The name is made unique before the track joins the list, so it is never compared with itself.
// Any failure (record, name or point copy) frees the partial record through free_track, and
// nothing is linked or registered.
Track* init_jtrack(const char* name, int cyclic, const double* points, int count) {
  auto* t = static_cast<Track*>(mem_alloc(sizeof(Track)));
  if (t) t->name = trk_find_unique_name(name);
  if (!t || !t->name || track_set_points(t, points, count) != 0) {
    engine_report_error("init_jtrack: failed to alloc mem\n");
    free_track(t);
    return nullptr;
  }
  t->tag = ENTITY_TYPE_TRACK;
  t->cyclic = cyclic;
  t->save_flag = NO;
  // Linking at the head keeps the list newest first. Registration comes last, so a handle only
  // exists for a complete track.
  t->next = g_world.tracks;
  g_world.tracks = t;
  handle_register(t);
  return t;
}

// The new array is count x 3 doubles (count 4 copies 96 bytes). The old array is freed only after
// the copy succeeds, so a -1 leaves points, count and capacity as they were. Count 0 stores a null
// array, and capacity is reset to count.
int track_set_points(Track* t, const double* points, int count) {
  if (count < 0 || (count > 0 && !points)) return -1;
  // Refuses a count whose byte size would overflow size_t before the multiplication below is done.
  if (static_cast<size_t>(count) > std::numeric_limits<size_t>::max() / (3 * sizeof(double))) return -1;
  double* copy = nullptr;
  if (count > 0) {
    copy = static_cast<double*>(mem_alloc(static_cast<size_t>(count) * 3 * sizeof(double)));
    if (!copy) return -1;
    std::memcpy(copy, points, static_cast<size_t>(count) * 3 * sizeof(double));
  }
  mem_free(t->points);
  t->points = copy;
  t->point_count = count;
  t->point_capacity = count;
  return 0;
}

bool track_extract(Track* t) {
  // Walks the addresses of the links rather than the tracks, so unlinking the head needs no
  // separate case.
  for (Track** slot = &g_world.tracks; *slot; slot = &(*slot)->next)
    if (*slot == t) {
      *slot = t->next;
      t->next = nullptr;
      return true;
    }
  return false;
}

Track* track_find_by_name(const char* name) {
  if (!name) return nullptr;
  for (Track* t = g_world.tracks; t; t = t->next)
    if (t->name && strcasecmp(t->name, name) == 0) return t;
  return nullptr;
}
