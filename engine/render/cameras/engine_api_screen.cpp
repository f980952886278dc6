// The Kavrel_engine_ screen exports for the current camera: world points and edges in window
// pixels and edge clipping (render/cameras/screen_conversion.h). What a pixel shows in the
// world is answered by picking, in motion/engine_api_picking.cpp.
#include "core/guards.h"
#include "core/handles.h"
#include "core/math.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "render/cameras/camera_list.h"
#include "render/cameras/projection.h"
#include "render/cameras/screen_conversion.h"

namespace {

Camera* current_camera_or_report(const char* fn) {
  Camera* c = camera_get_current();
  if (!c) engine_report_errorf("%s: there is no current camera\n", fn);
  return c;
}

// The edge p1-p2 clipped to the current camera's frustum (in a, b) and the clip result, or
// -1 after a report (no world, no camera, or a NULL point or output: outputs_given false).
int clip_edge_to_current_camera(const char* fn, const double p1[3], const double p2[3], bool outputs_given,
                                double a[3], double b[3], Camera** camera) {
  if (!require_world_loaded(fn)) return -1;
  Camera* c = current_camera_or_report(fn);
  if (!c) return -1;
  if (!p1 || !p2 || !outputs_given) {
    engine_report_errorf("%s: got a NULL pointer\n", fn);
    return -1;
  }
  vector_copy(p1, a);
  vector_copy(p2, b);
  camera_update(c);
  if (camera) *camera = c;
  return clip_segment_to_planes(c->world_planes, CAMERA_PLANE_COUNT, a, b);
}

}  // namespace

extern "C" {

KAVREL_API int Kavrel_engine_3D_point_to_2D(const double point[3], int* x, int* y) {
  const char* fn = "Kavrel_engine_3D_point_to_2D";
  if (!require_world_loaded(fn)) return -1;
  Camera* c = camera_get_current();
  if (!c) return -1;
  if (!point || !x || !y) {
    engine_report_errorf("%s: got a NULL pointer\n", fn);
    return -1;
  }
  int window_width, window_height;
  screen_get_window_size(c, &window_width, &window_height);
  return screen_world_point_to_window(c, point, window_width, window_height, x, y);
}

KAVREL_API int Kavrel_engine_clip_edge(const double p1[3], const double p2[3], double out1[3], double out2[3]) {
  double a[3], b[3];
  int result = clip_edge_to_current_camera("Kavrel_engine_clip_edge", p1, p2, out1 && out2, a, b, nullptr);
  if (result == -1) return -1;
  vector_copy(a, out1);
  vector_copy(b, out2);
  return result;
}

KAVREL_API int Kavrel_engine_3D_edge_to_2D(const double p1[3], const double p2[3], int point1[2], int point2[2]) {
  double a[3], b[3];
  Camera* c = nullptr;
  int result = clip_edge_to_current_camera("Kavrel_engine_3D_edge_to_2D", p1, p2, point1 && point2, a, b, &c);
  if (result == -1) return -1;
  if (result == CLIP_NOTHING_LEFT) {
    point1[0] = point1[1] = 0;
    point2[0] = point2[1] = 1000;
    return result;
  }
  int window_width, window_height;
  screen_get_window_size(c, &window_width, &window_height);
  // The clipped ends lie inside the frustum: both project in front of the camera.
  int r1 = screen_world_point_to_window(c, a, window_width, window_height, &point1[0], &point1[1]);
  if (r1 < 0 || r1 > 1) {
    engine_report_error("Kavrel_engine_3D_edge_to_2D: internal error 1\n");
    return -1;
  }
  int r2 = screen_world_point_to_window(c, b, window_width, window_height, &point2[0], &point2[1]);
  if (r2 < 0 || r2 > 1) {
    engine_report_error("Kavrel_engine_3D_edge_to_2D: internal error 2\n");
    return -1;
  }
  return result;
}

}  // extern "C"
