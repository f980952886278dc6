/*
 * Finds where the chased object, camera or group is, tried in that order, and how it is turned;
 * blends axes for precise chasing; and walks a mover along a track's points. track_advance takes
 * the world location into track space by subtracting the track offset, walks it by the motion's
 * absolute speed with track_walk, adds the offset back and records the following point, which
 * track_direction can then turn toward.
 */
#include "motion/chase.h"

#include <cmath>

#include "core/dynamic_object_record.h"
#include "core/math.h"
#include "core/membership.h"
#include "render/cameras/camera.h"

namespace {

const double* track_point(const Track* t, int i) { return t->points + 3 * i; }

}  // namespace

bool chase_target_location(const Motion& m, double out[3]) {
  if (m.chased_object) {
    matrix_get_location(m.chased_object->total_move_matrix, out);
    return true;
  }
  if (m.chased_camera) {
    camera_get_location(m.chased_camera, out);
    return true;
  }
  if (m.chased_group) {
    double box[6];
    if (!group_bounding_box(m.chased_group, box)) return false;
    // Takes the midpoint of box[i] and box[3 + i] on each axis: (0,0,0)-(4,2,6) gives (2,1,3).
    for (int i = 0; i < 3; i++) out[i] = (box[i] + box[3 + i]) * 0.5;
    return true;
  }
  return false;
}

bool chase_target_frame(const Motion& m, double rows[3][3], double location[3], bool* group) {
  *group = false;
  const double* matrix = nullptr;
  if (m.chased_object)
    matrix = m.chased_object->total_move_matrix;
  else if (m.chased_camera)
    matrix = m.chased_camera->camera_to_world;
  if (!matrix) {
    *group = m.chased_group != nullptr;
    return false;
  }
  for (int r = 0; r < 3; r++) matrix_get_row(matrix, r, rows[r]);
  matrix_get_location(matrix, location);
  return true;
}

bool chase_precise_blend(const double chased[3][3], const double own[3][3], double softness, double out[3][3]) {
  double rows[3][3];
  // Softness 1 copies the chased rows and 0 keeps the camera's own; the mix is then made
  // orthonormal again.
  for (int r = 0; r < 3; r++)
    for (int i = 0; i < 3; i++) rows[r][i] = softness * chased[r][i] + (1 - softness) * own[r][i];
  if (axes_orthonormalize(rows[0], rows[1], rows[2]) != 0) return false;
  for (int r = 0; r < 3; r++) vector_copy(rows[r], out[r]);
  return true;
}

int track_walk(const Track* t, double p[3], double distance, int segment) {
  const int n = t->point_count;
  int i = segment;
  int passed = -1;
  double lap_start = 0;
  for (;;) {
    int j = i + 1;
    // Past the last point an open track ends there, while a cyclic one continues with the segment
    // back to point 0.
    if (j >= n) {
      if (!t->cyclic) {
        vector_copy(track_point(t, i), p);
        return i;
      }
      j = 0;
    }
    const double* to = track_point(t, j);
    double d[3];
    vector_subtract(to, p, d);
    const double length = vector_length(d);
    if (length < distance) {
      vector_copy(to, p);
      distance -= length;
      i = j;
      // Laps are measured from the first point reached.
      if (passed < 0) {
        passed = 0;
        lap_start = distance;
      } else if (++passed == n) {
        // A whole lap: the laps left are skipped at once, and a lap that uses up no
        // distance (all points in one place) ends the walk.
        const double lap = lap_start - distance;
        if (!(lap > 1e-20)) return i;
        // The remaining distance drops whole laps: with a lap of 10 and 27 left, 7 remain.
        distance = std::fmod(distance, lap);
        passed = 0;
        lap_start = distance;
      }
      continue;
    }
    if (length >= 1e-20) {
      // The end lies on this segment: p moves distance/length of the way along it, a quarter for 1
      // of 4.
      vector_add_scaled(p, d, distance / length, p);
      return i;
    }
    // For a segment of almost no length with almost no distance left, the walk stops at its end
    // point.
    vector_copy(to, p);
    return j;
  }
}

void track_advance(Motion* m, double location[3]) {
  const Track* t = m->track;
  if (!t || t->point_count <= 0 || !t->points) return;
  const int n = t->point_count;
  // Walking starts on the segment before the next point; a next point of 0 starts on the segment
  // from the last point.
  int i = m->next_point_on_track - 1;
  if (i < 0) i = n - 1;
  if (i >= n) i = n - 1;  // a next point set beyond a track that shrank
  double p[3];
  vector_subtract(location, m->track_offset, p);
  const int r = track_walk(t, p, m->absolute_speed, i);
  // The next point follows the ending segment, wrapping to 0 on a cyclic track and staying at the
  // last point on an open one.
  m->next_point_on_track = r + 1 < n ? r + 1 : (t->cyclic ? 0 : n - 1);
  vector_add(p, m->track_offset, location);
}

bool track_direction(const Track* t, const double q[3], const double previous[3], int k, double w, double out[3]) {
  if (!t || t->point_count <= 0 || !t->points) return false;
  const int n = t->point_count;
  if (k < 0 || k >= n) k = n - 1;
  const double* r = track_point(t, k);
  double from[3];
  vector_copy(q, from);
  // A mover standing on point k looks from the point before it instead.
  if (vector_equal(from, r, 1e-10)) vector_copy(track_point(t, k > 0 ? k - 1 : 0), from);
  double towards[3];
  vector_subtract(r, from, towards);
  vector_normalize(towards);  // a zero step stays zero and leaves the previous direction
  double blend[3];
  for (int i = 0; i < 3; i++) blend[i] = w * towards[i] + (1 - w) * previous[i];
  if (vector_normalize(blend) != 0) return false;
  vector_copy(blend, out);
  return true;
}
