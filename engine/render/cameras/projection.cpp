// Projection with a camera and the frustum tests: camera-space conversions, screen offsets,
// point and box tests against plane sets, and segment clipping.
#include "render/cameras/projection.h"

#include <algorithm>

#include "core/math.h"

// camera_update runs first so the matrices read below match the camera's current location and
// axes.
void camera_world_to_camera_point(Camera* c, const double world[3], double out[3]) {
  camera_update(c);
  matrix_transform_point(c->world_to_camera, world, out);
}

void camera_camera_to_world_point(Camera* c, const double camera_point[3], double out[3]) {
  camera_update(c);
  matrix_transform_point(c->camera_to_world, camera_point, out);
}

void camera_world_to_camera_direction(Camera* c, const double world[3], double out[3]) {
  camera_update(c);
  matrix_transform_direction(c->world_to_camera, world, out);
}

void camera_camera_to_world_direction(Camera* c, const double camera_direction[3], double out[3]) {
  matrix_transform_direction(c->camera_to_world, camera_direction, out);
}

// Camera-space x is the depth axis. In perspective, y and z are divided by it. For example, f =
// 100 and p = (-10, 2, 1) give sx = -20 and sy = -10. Parallel cameras skip the division, so only
// perspective can fail.
int camera_screen_offsets(const Camera* c, const double p[3], double* sx, double* sy) {
  if (c->projection == CAMERA_PROJECTION_PARALLEL) {
    *sx = p[1] * c->parallel_scale_x;
    *sy = p[2] * c->parallel_scale_y;
    return 0;
  }
  if (p[0] == 0.0) return -1;
  *sx = c->focal_length * p[1] / p[0];
  *sy = c->focal_length * p[2] / p[0];
  return 0;
}

int camera_project_to_picture(const Camera* c, const double p[3], double* column, double* row) {
  double sx, sy;
  if (camera_screen_offsets(c, p, &sx, &sy) != 0) return -1;
  *column = c->cx + sx;
  *row = c->cy - sy;
  return 0;
}

// A value of 0 counts as inside. With no planes, every point is inside.
bool frustum_point_inside(const double (*planes)[4], int plane_count, const double p[3]) {
  for (int i = 0; i < plane_count; i++)
    if (plane_point_value(planes[i], p) < 0.0) return false;
  return true;
}

int frustum_box_relation(const double (*planes)[4], int plane_count, const double box_min[3],
                         const double box_max[3]) {
  // For each plane, the corner with the largest value and the corner with the smallest are tested.
  // For example, plane (1, 0, 0, -5) and a box spanning x 0..10 give far 5 and near -5, so the
  // result is FRUSTUM_INTERSECTS.
  int result = FRUSTUM_INSIDE;
  for (int i = 0; i < plane_count; i++) {
    const double* pl = planes[i];
    // The corner furthest along the normal and the one furthest against it.
    double far_corner[3], near_corner[3];
    for (int k = 0; k < 3; k++) {
      far_corner[k] = pl[k] >= 0 ? box_max[k] : box_min[k];
      near_corner[k] = pl[k] >= 0 ? box_min[k] : box_max[k];
    }
    if (plane_point_value(pl, far_corner) < 0.0) return FRUSTUM_OUTSIDE;
    if (plane_point_value(pl, near_corner) < 0.0) result = FRUSTUM_INTERSECTS;
  }
  return result;
}

void camera_far_plane(Camera* c, double distance, double out[4]) {
  double d[3], location[3];
  camera_get_direction(c, d);
  camera_get_location(c, location);
  // The value at p is distance - d . (p - location). With location 0, d = (1, 0, 0) and distance
  // 100, point (50, 0, 0) gives 50 and point (150, 0, 0) gives -50.
  vector_scale(d, -1.0, out);
  out[3] = distance + vector_dot(d, location);
}

int clip_segment_to_planes(const double (*planes)[4], int plane_count, double a[3], double b[3]) {
  int result = CLIP_WHOLLY_INSIDE;
  for (int i = 0; i < plane_count; i++) {
    double va = plane_point_value(planes[i], a);
    double vb = plane_point_value(planes[i], b);
    if (va < 0.0 && vb < 0.0) return CLIP_NOTHING_LEFT;
    if (va >= 0.0 && vb >= 0.0) continue;
    // One end is outside: move it to where the segment meets the plane.
    double t = va / (va - vb);
    double cut[3];
    for (int k = 0; k < 3; k++) cut[k] = a[k] + t * (b[k] - a[k]);
    vector_copy(cut, va < 0.0 ? a : b);
    result = CLIP_CUT;
  }
  return result;
}
