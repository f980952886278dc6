// Kavrel_polygon_split: cutting a polygon by a plane into two new polygons, with the
// splitter the BSP tree build uses.
#include <cmath>

#include "core/bsp_split.h"
#include "core/handles.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "kavrel_api.h"

namespace {

// A piece handed to the application: outside every list, like a created polygon.
KAVREL_HANDLE hand_out(Polygon* piece) {
  piece->module = nullptr;
  piece->dynamic_object = nullptr;
  world_keep_loose_polygon(piece);
  return handle_of(piece);
}

}  // namespace

extern "C" {

KAVREL_API int Kavrel_polygon_split(KAVREL_HANDLE polygon, const double plane[4], KAVREL_HANDLE* front_piece,
                                    KAVREL_HANDLE* back_piece) {
  const char* fn = "Kavrel_polygon_split";
  if (front_piece) *front_piece = nullptr;
  if (back_piece) *back_piece = nullptr;
  Polygon* p = handle_as<Polygon>(polygon, fn);
  if (!p) return -1;
  if (!plane) {
    engine_report_errorf("%s: got a NULL pointer\n", fn);
    return -1;
  }
  // The tolerance is a distance: the plane is taken with a unit normal.
  double unit[4] = {plane[0], plane[1], plane[2], plane[3]};
  double length = std::sqrt(unit[0] * unit[0] + unit[1] * unit[1] + unit[2] * unit[2]);
  if (!std::isfinite(length) || !std::isfinite(unit[3]) || length < 1e-12) {
    engine_report_errorf("%s: the plane has no normal\n", fn);
    return -1;
  }
  for (double& v : unit) v /= length;
  Polygon* front = nullptr;
  Polygon* back = nullptr;
  if (split_polygon(p, unit, SPLIT_POLYGON_EPSILON, &front, &back) != 0) return -1;
  bool cut = front->point_count >= 3 && back->point_count >= 3;
  if (cut && front_piece)
    *front_piece = hand_out(front);
  else
    free_polygon(front);
  if (cut && back_piece)
    *back_piece = hand_out(back);
  else
    free_polygon(back);
  return cut ? 0 : -1;
}

}  // extern "C"
