// The camera record: building a camera, its optics (picture size, focal length, frustum
// planes, parallel scales), its orientation and the derived world-space matrix and planes.
#include "render/cameras/camera.h"

#include <algorithm>
#include <cmath>

#include "core/handles.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "render/cameras/camera_list.h"

namespace {

// Both bounds are strict because tan of half the angle would be zero at 0 degrees and infinite at
// 180.
bool field_of_view_valid(double fov) { return fov > 0.0 && fov < 180.0; }

// The optics that camera_rebuild computes before it commits them.
struct Optics {
  // Results are held here first, so camera_rebuild can drop them without touching the camera when
  // the frustum fails.
  int width, height, cx, cy;
  double field_of_view, near_distance, focal_length;
  double scale_x, scale_y;
};

Optics compute_optics(const Camera* c, int width, int height, double fov, double near_distance) {
  Optics o{};
  o.width = width;
  o.height = height;
  o.cx = (width + 1) / 2;  // ceil(W/2)
  o.cy = (height + 1) / 2;
  o.field_of_view = fov;
  o.near_distance = near_distance;
  // Negative by construction. With width 640 and a 90-degree field of view, tan(45) = 1 gives f =
  // -320.
  o.focal_length = -(width / 2.0) / std::tan(degrees_to_radians(fov) / 2.0);
  // Parallel projection scales use the even picture size at or below the real one.
  o.scale_x = c->parallel_width > 0 ? (width & ~1) / c->parallel_width : 0.0;
  o.scale_y = c->parallel_height > 0 ? (height & ~1) / c->parallel_height : 0.0;
  return o;
}

// Only the normal is divided by its length; d is stored as given. The callers pass unit normals
// whenever d is not zero. A zero, NaN or infinite length is refused.
bool set_unit_plane(double* plane, double a, double b, double c, double d) {
  double length = std::sqrt(a * a + b * b + c * c);
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  plane[0] = a / length;
  plane[1] = b / length;
  plane[2] = c / length;
  plane[3] = d;
  return true;
}

// The frustum of a camera whose optics are `o`.
int frustum_for(const Camera* c, const Optics& o, double planes[CAMERA_PLANE_COUNT][4]) {
  const double e = CAMERA_FRUSTUM_EPSILON;
  double p[CAMERA_PLANE_COUNT][4];
  bool ok = set_unit_plane(p[CAMERA_PLANE_NEAR], -1, 0, 0, -o.near_distance);
  // The side planes sit at half the parallel size, pulled in by the epsilon. The right and bottom
  // planes floor the half, so width 5 gives 2.5-e on the left and 2-e on the right.
  if (c->projection == CAMERA_PROJECTION_PARALLEL) {
    double w = c->parallel_width, h = c->parallel_height;
    ok = ok && set_unit_plane(p[CAMERA_PLANE_LEFT], 0, 1, 0, w / 2 - e);
    ok = ok && set_unit_plane(p[CAMERA_PLANE_RIGHT], 0, -1, 0, std::floor(w / 2) - e);
    ok = ok && set_unit_plane(p[CAMERA_PLANE_TOP], 0, 0, -1, h / 2 - e);
    ok = ok && set_unit_plane(p[CAMERA_PLANE_BOTTOM], 0, 0, 1, std::floor(h / 2) - e);
  } else {
    // The picture edges at the image plane x = f; the side planes pass through the eye.
    double f = o.focal_length;
    // For 640x480: cx = 320, so g = e-320, right = 320-e, top = 240-e and bottom = e-240. `o.width
    // / 2` is integer division.
    double g = e - o.cx;
    double right = (o.width / 2) - e;
    double top = o.cy - e;
    double bottom = e - (o.height / 2);
    ok = ok && set_unit_plane(p[CAMERA_PLANE_LEFT], g, -f, 0, 0);
    ok = ok && set_unit_plane(p[CAMERA_PLANE_RIGHT], -right, f, 0, 0);
    ok = ok && set_unit_plane(p[CAMERA_PLANE_TOP], -top, 0, f, 0);
    ok = ok && set_unit_plane(p[CAMERA_PLANE_BOTTOM], bottom, 0, -f, 0);
  }
  if (!ok) {
    engine_report_error("init_frustum_vs_planes: length<=0 !\n");
    return -1;
  }
  std::copy(&p[0][0], &p[0][0] + CAMERA_PLANE_COUNT * 4, &planes[0][0]);
  return 0;
}

void commit_optics(Camera* c, const Optics& o, double planes[CAMERA_PLANE_COUNT][4]) {
  c->width = o.width;
  c->height = o.height;
  c->cx = o.cx;
  c->cy = o.cy;
  c->field_of_view = o.field_of_view;
  c->near_distance = o.near_distance;
  c->focal_length = o.focal_length;
  c->parallel_scale_x = o.scale_x;
  c->parallel_scale_y = o.scale_y;
  std::copy(&planes[0][0], &planes[0][0] + CAMERA_PLANE_COUNT * 4, &c->planes[0][0]);
  // Clearing world_current makes the next camera_update recompute the world-space planes from the
  // new ones.
  c->world_current = 0;
}

// Keeps rounding from pushing an acos argument past ±1, which would give NaN.
double clamp_unit(double v) { return std::max(-1.0, std::min(1.0, v)); }

}  // namespace

// Recomputes the planes from the camera's current fields without changing the camera.
int init_frustum_vs_planes(const Camera* c, double planes[CAMERA_PLANE_COUNT][4]) {
  Optics o = compute_optics(c, c->width, c->height, c->field_of_view, c->near_distance);
  return frustum_for(c, o, planes);
}

// A width or height of zero is allowed. The camera is changed only after both the optics and the
// frustum succeed.
int camera_rebuild(Camera* c, int width, int height, double field_of_view, double near_distance) {
  if (!c || width < 0 || height < 0 || !field_of_view_valid(field_of_view) || !(near_distance > 0.0) ||
      !std::isfinite(near_distance)) {
    engine_report_error("camera_rebuild: illegal input params\n");
    return -1;
  }
  Optics o = compute_optics(c, width, height, field_of_view, near_distance);
  double planes[CAMERA_PLANE_COUNT][4];
  if (frustum_for(c, o, planes) != 0) {
    engine_report_error("camera_rebuild: init_frustum_matrix failed\n");
    return -1;
  }
  commit_optics(c, o, planes);
  return 0;
}

int camera_set_picture_size(Camera* c, int width, int height) {
  return camera_rebuild(c, width, height, c->field_of_view, c->near_distance);
}

int camera_set_field_of_view(Camera* c, double field_of_view) {
  if (!field_of_view_valid(field_of_view)) {
    engine_report_error("camera_set_field_of_view: angle<=0 || angle >=180\n");
    return -1;
  }
  return camera_rebuild(c, c->width, c->height, field_of_view, c->near_distance);
}

// A size below 1 is derived from the picture's aspect ratio. For an 800x600 picture, width 400
// with height 0 gives height 400*600/800 = 300, and both below 1 use the picture size. If the
// result is still unusable, the size falls back to 1024x768.
int camera_set_parallel_projection(Camera* c, double width, double height) {
  double w = c->width, h = c->height;
  if (width < 1 && height < 1) {
    width = w;
    height = h;
  } else if (width < 1) {
    width = h > 0 ? height * w / h : 0.0;
  } else if (height < 1) {
    height = w > 0 ? width * h / w : 0.0;
  }
  if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
    engine_report_error("Kavrel_camera_set_parallel_projection: internal error\n");
    width = 1024;
    height = 768;
  }
  int old_projection = c->projection;
  double old_width = c->parallel_width, old_height = c->parallel_height;
  c->projection = CAMERA_PROJECTION_PARALLEL;
  c->parallel_width = width;
  c->parallel_height = height;
  // If the rebuild fails, the earlier projection and parallel size are restored.
  if (camera_rebuild(c, c->width, c->height, c->field_of_view, c->near_distance) != 0) {
    c->projection = old_projection;
    c->parallel_width = old_width;
    c->parallel_height = old_height;
    return -1;
  }
  return 0;
}

void camera_set_perspective_projection(Camera* c) {
  int old_projection = c->projection;
  c->projection = CAMERA_PROJECTION_PERSPECTIVE;
  // If the rebuild fails, the camera keeps its previous projection.
  if (camera_rebuild(c, c->width, c->height, c->field_of_view, c->near_distance) != 0)
    c->projection = old_projection;
}

Camera* camera_init(const char* name, int width, int height, double field_of_view, int use_culling_depth,
                    double culling_depth, const double location[3], const double direction[3],
                    double near_distance) {
  const double default_direction[3] = {-1, 0, 0};
  if (!direction) direction = default_direction;
  // The check normalizes a copy, so the caller's direction is passed on as given.
  double probe[3] = {direction[0], direction[1], direction[2]};
  if (width < 0 || height < 0 || !field_of_view_valid(field_of_view) || !(near_distance > 0.0) ||
      !std::isfinite(near_distance) || vector_normalize(probe) != 0) {
    engine_report_error("camera_init: illegal input params\n");
    return nullptr;
  }
  auto* c = static_cast<Camera*>(mem_alloc(sizeof(Camera)));
  if (!c) {
    engine_report_error("camera_init: cant alloc mem 1\n");
    return nullptr;
  }
  c->tag = ENTITY_TYPE_CAMERA;
  c->projection = CAMERA_PROJECTION_PERSPECTIVE;
  c->use_culling_depth = use_culling_depth ? 1 : 0;
  c->culling_depth = culling_depth;
  // A null or empty name becomes "no_name" before being made unique.
  c->name = camera_find_unique_name(name && *name ? name : "no_name");
  int motion_failed = motion_init_defaults(&c->motion);
  if (!c->name || motion_failed) {
    // The message is given only when the name was made, that is, when the motion setup failed.
    if (c->name) engine_report_error("camera_init: cant alloc mem 1\n");
    camera_free(c);
    return nullptr;
  }

  // Gives the matrix its fourth row and column before the direction and location fill the rest.
  matrix_identity(c->camera_to_world);
  if (camera_rebuild(c, width, height, field_of_view, near_distance) != 0) {
    camera_free(c);
    return nullptr;
  }
  camera_set_direction(c, direction);
  const double origin[3] = {0, 0, 0};
  camera_set_location(c, location ? location : origin);
  // The camera is registered only once fully built. The final camera_update leaves its world-space
  // data current for the caller.
  handle_register(c);
  camera_update(c);
  return c;
}

void camera_free(Camera* c) {
  if (!c) return;
  mem_free(c->name);
  motion_free_texts(&c->motion);
  mem_free(c);  // also takes it out of the registry of live records
}

int camera_set_direction(Camera* c, const double direction[3]) {
  double x[3], y[3], z[3];
  // Rows 0, 1 and 2 of camera_to_world are the camera's x, y and z axes.
  if (axes_from_direction(direction, x, y, z) != 0) return -1;
  matrix_set_row(c->camera_to_world, 0, x);
  matrix_set_row(c->camera_to_world, 1, y);
  matrix_set_row(c->camera_to_world, 2, z);
  c->world_current = 0;
  return 0;
}

// Each axis must be finite and unit length within 1e-3, the axes must be pairwise orthogonal, and
// x × y must equal z. Copies are then orthonormalized, so errors within the tolerance are not
// stored.
int camera_set_axes(Camera* c, const double x[3], const double y[3], const double z[3]) {
  const double tolerance = 1e-3;
  const double* axes[3] = {x, y, z};
  for (const double* a : axes) {
    if (!std::isfinite(a[0]) || !std::isfinite(a[1]) || !std::isfinite(a[2])) return -1;
    if (std::fabs(vector_length(a) - 1.0) > tolerance) return -1;
  }
  if (std::fabs(vector_dot(x, y)) > tolerance || std::fabs(vector_dot(y, z)) > tolerance ||
      std::fabs(vector_dot(x, z)) > tolerance)
    return -1;
  double xy[3];
  vector_cross(x, y, xy);
  if (!vector_equal(xy, z, tolerance)) return -1;  // left-handed or not a frame
  double nx[3], ny[3], nz[3];
  vector_copy(x, nx);
  vector_copy(y, ny);
  vector_copy(z, nz);
  if (axes_orthonormalize(nx, ny, nz) != 0) return -1;
  matrix_set_row(c->camera_to_world, 0, nx);
  matrix_set_row(c->camera_to_world, 1, ny);
  matrix_set_row(c->camera_to_world, 2, nz);
  c->world_current = 0;
  return 0;
}

void camera_set_location(Camera* c, const double location[3]) {
  matrix_set_location(c->camera_to_world, location);
  c->world_current = 0;
}

void camera_turn_axes(Camera* c, const double m[16]) {
  double axes[3][3];
  for (int i = 0; i < 3; i++) matrix_transform_direction(m, c->camera_to_world + 4 * i, axes[i]);
  // Rounding would slowly shear a camera that turns every frame.
  if (axes_orthonormalize(axes[0], axes[1], axes[2]) != 0) return;
  for (int i = 0; i < 3; i++) matrix_set_row(c->camera_to_world, i, axes[i]);
  c->world_current = 0;
}

void camera_get_location(const Camera* c, double out[3]) { matrix_get_location(c->camera_to_world, out); }

// The camera looks along minus its x axis, matching the default direction {-1, 0, 0} in
// camera_init.
void camera_get_direction(const Camera* c, double out[3]) { vector_scale(c->camera_to_world, -1.0, out); }

// Every setter clears world_current, so the work happens at most once per change. The fourth
// column is forced to 0,0,0,1 before the rigid inverse.
void camera_update(Camera* c) {
  if (c->world_current) return;
  double* m = c->camera_to_world;
  m[3] = m[7] = m[11] = 0.0;
  m[15] = 1.0;
  matrix_invert_rigid(m, c->world_to_camera);
  for (int i = 0; i < CAMERA_PLANE_COUNT; i++) plane_transform_rigid(m, c->planes[i], c->world_planes[i]);
  c->world_current = 1;
}

double camera_get_tilt(const Camera* c) {
  double d[3];
  camera_get_direction(c, d);
  // Gives 0 when looking horizontally and 90 when looking straight up (d[2] = 1, acos 1 = 0).
  return 90.0 - radians_to_degrees(std::acos(clamp_unit(d[2])));
}

double camera_get_head_angle(const Camera* c) {
  // The heading of the horizontal part of the viewing direction; looking straight up or
  // down, the picture's top edge tells where the camera heads.
  double d[3];
  camera_get_direction(c, d);
  double hx = d[0], hy = d[1];
  double length = std::sqrt(hx * hx + hy * hy);
  if (length < 1e-12) {
    const double* up = camera_axis(c, 2);
    double sign = d[2] > 0 ? -1.0 : 1.0;
    hx = sign * up[0];
    hy = sign * up[1];
    length = std::sqrt(hx * hx + hy * hy);
    if (length < 1e-12) return 0.0;
  }
  // The default direction -x gives acos(1) = 0. Looking along +y gives acos(0) = 90, negated to
  // -90 because hy > 0.
  double angle = radians_to_degrees(std::acos(clamp_unit(-hx / length)));
  return hy > 0 ? -angle : angle;
}

double camera_get_bank(const Camera* c) {
  // A level camera has axis 1 with zero height, so acos gives 90. With axis 2 pointing up, the
  // bank is 0. When axis 2 points down, the angle is mirrored to 360-b.
  double b = radians_to_degrees(std::acos(clamp_unit(camera_axis(c, 1)[2])));
  if (camera_axis(c, 2)[2] < 0) b = 360.0 - b;
  return b - 90.0;
}

int camera_set_tilt(Camera* c, double degrees) {
  // The negated test also refuses NaN. Both ends are allowed.
  if (!(degrees >= -90.0 && degrees <= 90.0)) {
    engine_report_error("camera_set_tilt: value must from -90 to 90\n");
    return -1;
  }
  double difference = degrees - camera_get_tilt(c);
  if (difference == 0.0) return 0;
  // Turning about the camera's own right axis raises or lowers the view.
  double m[16];
  if (matrix_rotation_axis(camera_axis(c, 1), degrees_to_radians(difference), m) != 0) return -1;
  camera_turn_axes(c, m);
  return 0;
}

// A zero angle returns without touching the matrix. In camera space the camera's own axis is used.
// In world space, 0 means x, 1 means y, and any other value means z.
int camera_rotate(Camera* c, int axis, double radians, int space) {
  if (radians == 0.0) return 0;
  double m[16];
  if (space == CAMERA_SPACE) {
    if (matrix_rotation_axis(camera_axis(c, axis), radians, m) != 0) return -1;
  } else if (axis == 0) {
    matrix_rotation_x(radians, m);
  } else if (axis == 1) {
    matrix_rotation_y(radians, m);
  } else {
    matrix_rotation_z(radians, m);
  }
  camera_turn_axes(c, m);
  return 0;
}
