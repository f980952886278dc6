// The point exports: walking a polygon's vertices and reading or setting a vertex's
// position, bitmap coordinates, colour and brightness.
#include "core/handles.h"
#include "core/point_brightness.h"
#include "core/world_state.h"
#include "kavrel_api.h"

namespace {

Point* as_point(KAVREL_HANDLE h) { return reinterpret_cast<Point*>(h); }

}  // namespace

extern "C" {

KAVREL_API KAVREL_HANDLE Kavrel_point_get_next_point(KAVREL_HANDLE point) {
  if (!Kavrel_point_is_point(point, "Kavrel_point_get_next_point")) return nullptr;
  return reinterpret_cast<KAVREL_HANDLE>(as_point(point)->next);
}

KAVREL_API int Kavrel_point_get_xyz(KAVREL_HANDLE point, double* xyz) {
  if (!Kavrel_point_is_point(point, "Kavrel_point_get_xyz") || !xyz) return -1;
  const Point* pt = as_point(point);
  xyz[0] = pt->x;
  xyz[1] = pt->y;
  xyz[2] = pt->z;
  return 0;
}

KAVREL_API int Kavrel_point_set_xyz(KAVREL_HANDLE point, const double* xyz) {
  if (!Kavrel_point_is_point(point, "Kavrel_point_set_xyz") || !xyz) return -1;
  Point* pt = as_point(point);
  pt->x = xyz[0];
  pt->y = xyz[1];
  pt->z = xyz[2];
  return 0;
}

KAVREL_API int Kavrel_point_get_bitmap_xy(KAVREL_HANDLE point, double* xy) {
  if (!Kavrel_point_is_point(point, "Kavrel_point_get_bitmap_xy") || !xy) return -1;
  xy[0] = as_point(point)->bitmap_x;
  xy[1] = as_point(point)->bitmap_y;
  return 0;
}

KAVREL_API int Kavrel_point_set_bitmap_xy(KAVREL_HANDLE point, KAVREL_HANDLE polygon, const double* xy) {
  (void)polygon;  // the owning polygon is not needed
  if (!Kavrel_point_is_point(point, "Kavrel_point_set_bitmap_xy") || !xy) return -1;
  as_point(point)->bitmap_x = xy[0];
  as_point(point)->bitmap_y = xy[1];
  return 0;
}

KAVREL_API int Kavrel_point_get_second_bitmap_xy(KAVREL_HANDLE point, double* xy) {
  if (!Kavrel_point_is_point(point, "Kavrel_point_get_second_bitmap_xy") || !xy) return -1;
  xy[0] = as_point(point)->second_bitmap_x;
  xy[1] = as_point(point)->second_bitmap_y;
  return 0;
}

KAVREL_API int Kavrel_point_set_second_bitmap_xy(KAVREL_HANDLE point, KAVREL_HANDLE polygon, const double* xy) {
  (void)polygon;
  if (!Kavrel_point_is_point(point, "Kavrel_point_set_second_bitmap_xy") || !xy) return -1;
  as_point(point)->second_bitmap_x = xy[0];
  as_point(point)->second_bitmap_y = xy[1];
  return 0;
}

KAVREL_API int Kavrel_point_get_rgb(KAVREL_HANDLE point, unsigned char* red, unsigned char* green,
                                    unsigned char* blue) {
  if (!Kavrel_point_is_point(point, "Kavrel_point_get_rgb")) return -1;
  const Point* pt = as_point(point);
  if (red) *red = pt->red;
  if (green) *green = pt->green;
  if (blue) *blue = pt->blue;
  return 0;
}

KAVREL_API int Kavrel_point_set_rgb(KAVREL_HANDLE point, KAVREL_HANDLE polygon, unsigned char red,
                                    unsigned char green, unsigned char blue) {
  (void)polygon;
  if (!Kavrel_point_is_point(point, "Kavrel_point_set_rgb")) return -1;
  Point* pt = as_point(point);
  pt->red = red;
  pt->green = green;
  pt->blue = blue;
  return 0;
}

KAVREL_API double Kavrel_point_get_brightness(KAVREL_HANDLE point) {
  if (!Kavrel_point_is_point(point, "Kavrel_point_get_brightness")) return -1;
  return brightness_internal_to_percent(as_point(point)->brightness);
}

KAVREL_API int Kavrel_point_set_brightness(KAVREL_HANDLE point, double percent) {
  if (!Kavrel_point_is_point(point, "Kavrel_point_set_brightness")) return -1;
  as_point(point)->brightness = brightness_percent_to_internal(percent);
  return 0;
}

}  // extern "C"
