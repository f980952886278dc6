// Kavrel_object_is_movement_possible: the movement test of an object's own movement, which
// can never hit the object itself (motion/collision.h).
#include "core/handles.h"
#include "core/math.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "motion/collision.h"

extern "C" {

KAVREL_API int Kavrel_object_is_movement_possible(KAVREL_HANDLE object, const double start[3], const double end[3],
                                                  KAVREL_HANDLE* polygon, double intersection[3],
                                                  KAVREL_HANDLE* hit_object) {
  // Outputs are reset before any check, so after a bad handle or a NULL point the caller still
  // finds NULL handles and a zero intersection.
  if (polygon) *polygon = nullptr;
  if (hit_object) *hit_object = nullptr;
  if (intersection) vector_set(intersection, 0, 0, 0);
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  if (!start || !end) {
    engine_report_errorf("%s: got a NULL pointer\n", __func__);
    return -1;
  }
  MovementHit hit;
  const int result = movement_test(o, start, end, &hit);
  // The intersection is copied whatever the result; the polygon and object handles are filled only
  // when movement_test returns 0.
  if (intersection) vector_copy(hit.point, intersection);
  if (result == 0) {
    if (polygon) *polygon = handle_of(hit.polygon);
    if (hit_object) *hit_object = handle_of(hit.object);
  }
  // The result of movement_test is returned as it stands.
  return result;
}

}  // extern "C"
