// The Kavrel_track_ exports: the handle check, creating, finding and walking tracks, names,
// points, the nearest point, the save flag and deleting.
#include <cstring>

#include "core/handles.h"
#include "core/memory.h"
#include "core/report.h"
#include "core/track.h"
#include "kavrel_api.h"

extern "C" {

// The handle check of the family (core/handles.h).
KAVREL_API int Kavrel_track_is_track(KAVREL_HANDLE track, const char* caller_name) {
  // Returns handle_check's result unchanged; the caller's name goes into that check's report.
  return handle_check(track, ENTITY_TYPE_TRACK, caller_name);
}

KAVREL_API KAVREL_HANDLE Kavrel_track_create(const char* name, int cyclic, const double* points, int count) {
  // The checks are repeated here so bad arguments get this export's message rather than
  // init_jtrack's allocation message.
  if (count < 0 || (count > 0 && !points)) {
    engine_report_error("Kavrel_track_create: bad arguments\n");
    return nullptr;
  }
  return handle_of(init_jtrack(name, cyclic, points, count));
}

KAVREL_API KAVREL_HANDLE Kavrel_track_get_using_name(const char* name) { return handle_of(track_find_by_name(name)); }

// With Kavrel_track_get_next this walks the tracks newest first.
KAVREL_API KAVREL_HANDLE Kavrel_track_get_first_track(void) { return handle_of(g_world.tracks); }

KAVREL_API KAVREL_HANDLE Kavrel_track_get_next(KAVREL_HANDLE track) {
  // Passing __func__ makes the handle check's report name this export.
  Track* t = handle_as<Track>(track, __func__);
  if (!t) return nullptr;
  return handle_of(t->next);
}

KAVREL_API const char* Kavrel_track_get_name(KAVREL_HANDLE track) {
  Track* t = handle_as<Track>(track, __func__);
  if (!t) return nullptr;
  return t->name;
}

KAVREL_API int Kavrel_track_set_name(KAVREL_HANDLE track, const char* name) {
  Track* t = handle_as<Track>(track, __func__);
  if (!t) return -1;
  if (!name || !*name) {
    engine_report_error("Kavrel_track_set_name: can set an empty name\n");
    return -1;
  }
  // The copy is made before the old name is freed, so running out of memory leaves the old name in
  // place.
  char* copy = mem_strdup(name);
  if (!copy) return -1;
  mem_free(t->name);
  t->name = copy;
  return 0;
}

KAVREL_API int Kavrel_track_is_cyclic(KAVREL_HANDLE track) {
  Track* t = handle_as<Track>(track, __func__);
  if (!t) return -1;
  return t->cyclic;
}

KAVREL_API int Kavrel_track_get_number_of_points(KAVREL_HANDLE track) {
  Track* t = handle_as<Track>(track, __func__);
  if (!t) return -1;
  return t->point_count;
}

// This is the track's own array. track_set_points frees it, so the pointer is stale after
// Kavrel_track_set_points_buffer.
KAVREL_API double* Kavrel_track_get_points(KAVREL_HANDLE track) {
  Track* t = handle_as<Track>(track, __func__);
  if (!t) return nullptr;
  return t->points;
}

KAVREL_API int Kavrel_track_get_point(KAVREL_HANDLE track, int index, double* point) {
  const Track* t = handle_as<const Track>(track, __func__);
  if (!t) return -1;
  if (index < 0 || index >= t->point_count || !point) {
    engine_message_box(nullptr, "Kavrel_track_get_point: point index is out of range\n");
    return -1;
  }
  // Point index i is doubles 3i to 3i+2; index 2 copies doubles 6, 7 and 8.
  std::memcpy(point, t->points + 3 * index, 3 * sizeof(double));
  return 0;
}

KAVREL_API double Kavrel_track_get_point_element(KAVREL_HANDLE track, int index, int element) {
  const Track* t = handle_as<const Track>(track, __func__);
  if (!t) return 0;
  if (index < 0 || index >= t->point_count || element < 0 || element > 2) {
    engine_message_box(nullptr, "Kavrel_track_get_point: bad arguments\n");
    return 0;
  }
  // Element 0, 1 or 2 of the point; index 1, element 2 reads points[5].
  return t->points[3 * index + element];
}

KAVREL_API int Kavrel_track_set_points_buffer(KAVREL_HANDLE track, const double* points, int count) {
  Track* t = handle_as<Track>(track, __func__);
  if (!t) return -1;
  if (track_set_points(t, points, count) != 0) {
    engine_report_error("Kavrel_track_set_points_buffer: bad arguments\n");
    return -1;
  }
  return 0;
}

// Only moves the count within what the array already holds. Capacity 10, set to 4, then back to 10
// brings the old points back, because the array itself is never touched.
KAVREL_API int Kavrel_track_set_number_of_points(KAVREL_HANDLE track, int count) {
  Track* t = handle_as<Track>(track, __func__);
  if (!t) return -1;
  // The array is never read past what it holds.
  if (count < 0 || count > t->point_capacity) {
    engine_report_errorf("Kavrel_track_set_number_of_points: the track holds only %d points\n", t->point_capacity);
    return -1;
  }
  t->point_count = count;
  return 0;
}

// Compares squared distances, so no square root is taken. The strict less-than keeps the lowest
// index on a tie. A track with no points gives -1.
KAVREL_API int Kavrel_track_find_closest_point_on_track(KAVREL_HANDLE track, const double* point) {
  const Track* t = handle_as<const Track>(track, __func__);
  if (!t || !point) return -1;
  int best = -1;
  double best_square = 0;
  for (int i = 0; i < t->point_count; i++) {
    const double* q = t->points + 3 * i;
    double dx = q[0] - point[0], dy = q[1] - point[1], dz = q[2] - point[2];
    double square = dx * dx + dy * dy + dz * dz;
    if (best < 0 || square < best_square) {
      best = i;
      best_square = square;
    }
  }
  return best;
}

KAVREL_API int Kavrel_track_set_save_flag(KAVREL_HANDLE track, int yes_no) {
  Track* t = handle_as<Track>(track, __func__);
  if (!t) return -1;
  // Any value other than YES or NO is refused and the flag is kept.
  if (yes_no != YES && yes_no != NO) {
    engine_message_box(nullptr, "Kavrel_track_set_save_flag: bad arguments\n");
    return -1;
  }
  t->save_flag = yes_no;
  return 0;
}

KAVREL_API int Kavrel_track_get_save_flag(KAVREL_HANDLE track) {
  Track* t = handle_as<Track>(track, __func__);
  if (!t) return -1;
  return t->save_flag;
}

}  // extern "C"
