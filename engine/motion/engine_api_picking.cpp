// The Kavrel_engine_ picking exports for the current camera: the world point under a window
// pixel (the movement test along its viewing ray), and the polygon or dynamic object drawn
// at a pixel (motion/picking.h).
#include "core/guards.h"
#include "core/handles.h"
#include "core/math.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "motion/picking.h"
#include "render/cameras/camera_list.h"

namespace {

Camera* current_camera_or_report(const char* fn) {
  Camera* c = camera_get_current();
  if (!c) engine_report_errorf("%s: there is no current camera\n", fn);
  return c;
}

}  // namespace

extern "C" {

KAVREL_API int Kavrel_engine_2D_point_to_3D(int x, int y, double point[3], KAVREL_HANDLE* object,
                                            KAVREL_HANDLE* polygon) {
  if (object) *object = nullptr;
  if (polygon) *polygon = nullptr;
  if (!require_world_loaded(__func__)) return -1;
  Camera* c = current_camera_or_report(__func__);
  if (!c) return -1;
  MovementHit hit;
  if (pick_point_under_pixel(c, x, y, &hit) != 0) return -1;
  if (object) *object = handle_of(hit.object);
  if (polygon) *polygon = handle_of(hit.polygon);
  if (point) vector_copy(hit.point, point);
  return 0;
}

KAVREL_API KAVREL_HANDLE Kavrel_engine_get_polygon_at_point_2D(int x, int y) {
  if (!require_world_loaded(__func__)) return nullptr;
  Camera* c = current_camera_or_report(__func__);
  if (!c) return nullptr;
  DynamicObject* object;
  return handle_of(pick_drawn_polygon(c, x, y, &object));
}

KAVREL_API KAVREL_HANDLE Kavrel_engine_get_object_at_point_2D(int x, int y) {
  if (!require_world_loaded(__func__)) return nullptr;
  Camera* c = current_camera_or_report(__func__);
  if (!c) return nullptr;
  DynamicObject* object;
  pick_drawn_polygon(c, x, y, &object);
  return handle_of(object);
}

}  // extern "C"
