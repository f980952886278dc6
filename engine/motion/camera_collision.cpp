// The moves of a camera that ask the movement test: moving with collision detection
// (straight, sliding along walls, pushed out of them) and keeping a height above the ground.
#include <cmath>

#include "core/math.h"
#include "motion/camera_motion.h"
#include "motion/collision.h"
#include "render/cameras/camera.h"
#include "render/cameras/camera_list.h"

namespace {

// A polygon's plane normal in world space.
void world_normal(const MovementHit& hit, double out[3]) {
  vector_copy(hit.polygon->plane, out);
  if (hit.object) {
    matrix_transform_direction(hit.object->total_move_matrix, out, out);
    vector_normalize(out);
  }
}

// Camera-space segments tested in world space; the normals of what blocks them are summed.
class CameraProbe {
 public:
  explicit CameraProbe(Camera* c) : c_(c) { camera_update(c); }

  // a..b in camera space; false when blocked (the hit's normal added to sum).
  bool segment(const double a[3], const double b[3], double sum[3]) const {
    double wa[3], wb[3];
    matrix_transform_point(c_->camera_to_world, a, wa);
    matrix_transform_point(c_->camera_to_world, b, wb);
    MovementHit hit;
    if (movement_test(nullptr, wa, wb, &hit)) return true;
    double n[3];
    world_normal(hit, n);
    vector_add(sum, n, sum);
    return false;
  }

  // The five segments from the camera and the corners of a square of side r around it to
  // the same points around `to`.
  bool path(const double to[3], double r, double sum[3]) const {
    bool clear = true;
    for (int k = 0; k < 5; k++) {
      const double o[3] = {k == 0 ? 0 : ((k & 1) ? r / 2 : -r / 2), k == 0 ? 0 : ((k & 2) ? r / 2 : -r / 2), 0};
      double a[3], b[3];
      vector_copy(o, a);
      vector_add(to, o, b);
      if (!segment(a, b, sum)) clear = false;
    }
    return clear;
  }

  // The four edges of the square of side r centred on q, in the camera's x-y plane.
  bool spot(const double q[3], double r, double sum[3]) const {
    const double h = r / 2;
    const double corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    bool clear = true;
    for (int i = 0; i < 4; i++) {
      const double* p0 = corners[i];
      const double* p1 = corners[(i + 1) % 4];
      const double a[3] = {q[0] + p0[0], q[1] + p0[1], q[2]};
      const double b[3] = {q[0] + p1[0], q[1] + p1[1], q[2]};
      if (!segment(a, b, sum)) clear = false;
    }
    return clear;
  }

  void to_camera(const double world[3], double out[3]) const { matrix_transform_point(c_->world_to_camera, world, out); }

 private:
  Camera* c_;
};

}  // namespace

int camera_move_with_collision_detection(Camera* c, const double target[3], double size) {
  camera_make_current(c);
  const CameraProbe probe(c);
  double p[3], t_cam[3];
  camera_get_location(c, p);
  probe.to_camera(target, t_cam);

  double n[3] = {0, 0, 0}, spot_sum[3] = {0, 0, 0};
  const bool path_clear = probe.path(t_cam, size, n);
  vector_normalize(n);
  const bool target_clear = probe.spot(t_cam, size, spot_sum);
  if (path_clear && target_clear) {
    camera_set_location(c, target);
    return 1;
  }

  double m[3], u[3];
  vector_subtract(target, p, m);
  vector_copy(m, u);
  vector_normalize(u);
  const double length = vector_length(m);
  const double nu = vector_dot(n, u);
  bool slide = false;
  double slide_point[3];
  if (!(nu > 0)) {
    double w[3] = {n[1], -n[0], 0};
    vector_normalize(w);
    if (vector_dot(w, m) < 0) vector_scale(w, -1.0, w);
    const double a = -nu >= 1e-6 ? length * std::sqrt(std::fmax(0.0, 1 - nu * nu)) : length;
    vector_add_scaled(p, w, a, slide_point);
    slide = true;
  }
  if (!slide && target_clear) {
    camera_set_location(c, target);
    return 1;
  }

  double n3[3] = {0, 0, 0};
  const double origin[3] = {0, 0, 0};
  const bool own_clear = probe.spot(origin, size, n3);
  vector_normalize(n3);
  const double n3m = vector_dot(n3, m);
  if (!own_clear && n3m >= 0) {
    double to[3];
    vector_add_scaled(p, n3, n3m, to);
    camera_set_location(c, to);
    return 1;
  }
  if (slide && !path_clear) {
    double s_cam[3], unused[3] = {0, 0, 0}, unused2[3] = {0, 0, 0};
    probe.to_camera(slide_point, s_cam);
    if (probe.path(s_cam, size, unused) && probe.spot(s_cam, size, unused2)) {
      if (vector_equal(p, slide_point, 0.001)) return 0;
      camera_set_location(c, slide_point);
      return 1;
    }
  }
  if (own_clear) return 0;
  double to[3];
  vector_add_scaled(p, n3, length * 0.5, to);
  camera_set_location(c, to);
  return 1;
}

Polygon* camera_set_height_above_ground(Camera* c, double height, double fall_step, double intersection[3]) {
  double p[3];
  camera_get_location(c, p);
  const double below[3] = {p[0], p[1], -1e10};
  MovementHit hit;
  if (movement_test(nullptr, p, below, &hit)) return nullptr;
  const double g = hit.point[2];
  p[2] = height + fall_step >= p[2] - g ? g + height : p[2] - fall_step;
  camera_set_location(c, p);
  camera_update(c);
  if (intersection) vector_copy(hit.point, intersection);
  return hit.polygon;
}
