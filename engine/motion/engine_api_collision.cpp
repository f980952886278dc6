// The Kavrel_engine_ exports of the movement test: world space, the current camera's space,
// and the number of polygons a segment crosses with their combined normal (motion/collision.h).
#include "core/engine_state.h"
#include "core/guards.h"
#include "core/handles.h"
#include "core/math.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "motion/collision.h"
#include "render/cameras/camera_list.h"
#include "render/cameras/projection.h"

namespace {

// The test's answer through the interface: the outputs are cleared, then set on a hit.
int answer(const double a[3], const double b[3], KAVREL_HANDLE* polygon, double intersection[3],
           KAVREL_HANDLE* object) {
  if (polygon) *polygon = nullptr;
  if (object) *object = nullptr;
  MovementHit hit;
  const int result = movement_test(nullptr, a, b, &hit);
  if (intersection) vector_copy(hit.point, intersection);
  if (result == 0) {
    if (polygon) *polygon = handle_of(hit.polygon);
    if (object) *object = handle_of(hit.object);
  }
  return result;
}

bool ends_given(const double* start, const double* end, const char* fn) {
  if (start && end) return true;
  engine_report_errorf("%s: got a NULL pointer\n", fn);
  return false;
}

}  // namespace

extern "C" {

KAVREL_API int Kavrel_engine_is_movement_possible(const double start[3], const double end[3], KAVREL_HANDLE* polygon,
                                                  double intersection[3], KAVREL_HANDLE* object) {
  if (!require_world_loaded(__func__) || !ends_given(start, end, __func__)) return -1;
  return answer(start, end, polygon, intersection, object);
}

KAVREL_API int Kavrel_engine_is_movement_possible_camera_space(const double start[3], const double end[3],
                                                               KAVREL_HANDLE* polygon, double intersection[3],
                                                               KAVREL_HANDLE* object) {
  if (!require_world_loaded(__func__) || !ends_given(start, end, __func__)) return -1;
  Camera* c = camera_get_current();
  if (!c) {
    engine_report_errorf("%s: there is no current camera\n", __func__);
    return -1;
  }
  double a[3], b[3];
  camera_camera_to_world_point(c, start, a);
  camera_camera_to_world_point(c, end, b);
  return answer(a, b, polygon, intersection, object);
}

KAVREL_API int Kavrel_engine_get_number_of_collisions(const double start[3], const double end[3],
                                                      double normal[3]) {
  if (normal) vector_set(normal, 0, 0, 0);
  if (!ends_given(start, end, __func__)) return -1;
  // Without a world there is nothing to cross.
  if (!g_engine.world_loaded) return 0;
  double sum[3];
  const int count = calculate_combined_normal(start, end, sum);
  if (normal) vector_copy(sum, normal);
  return count;
}

}  // extern "C"
