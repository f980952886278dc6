// The Kavrel_engine_ screen exports for the current camera: what a window pixel shows in
// the world, world points and edges in window pixels, edge clipping, and picking
// (render/cameras/screen_conversion.h).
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

KAVREL_API int Kavrel_engine_2D_point_to_3D(int x, int y, double point[3], KAVREL_HANDLE* object,
                                            KAVREL_HANDLE* polygon) {
  const char* fn = "Kavrel_engine_2D_point_to_3D";
  if (!require_world_loaded(fn)) return -1;
  Camera* c = current_camera_or_report(fn);
  if (!c) return -1;
  Polygon* hit_polygon = nullptr;
  DynamicObject* hit_object = nullptr;
  double hit[3] = {0, 0, 0};
  int result = screen_point_to_3d(c, x, y, hit, &hit_polygon, &hit_object);
  if (object) *object = handle_of(hit_object);
  if (polygon) *polygon = handle_of(hit_polygon);
  if (result == 0 && point) vector_copy(hit, point);
  return result;
}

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

KAVREL_API KAVREL_HANDLE Kavrel_engine_get_polygon_at_point_2D(int x, int y) {
  const char* fn = "Kavrel_engine_get_polygon_at_point_2D";
  if (!require_world_loaded(fn)) return nullptr;
  Camera* c = current_camera_or_report(fn);
  if (!c) return nullptr;
  int window_width, window_height;
  screen_get_window_size(c, &window_width, &window_height);
  return handle_of(screen_pick_polygon(c, x, y, window_width, window_height, nullptr));
}

KAVREL_API KAVREL_HANDLE Kavrel_engine_get_object_at_point_2D(int x, int y) {
  const char* fn = "Kavrel_engine_get_object_at_point_2D";
  if (!require_world_loaded(fn)) return nullptr;
  Camera* c = current_camera_or_report(fn);
  if (!c) return nullptr;
  int window_width, window_height;
  screen_get_window_size(c, &window_width, &window_height);
  Polygon* p = screen_pick_polygon(c, x, y, window_width, window_height, nullptr);
  return p ? handle_of(p->dynamic_object) : nullptr;
}

}  // extern "C"
