// The point exports: the handle check, walking a polygon's vertices and reading or setting
// a vertex's position, bitmap coordinates, colour and brightness.
#include "core/handles.h"
#include "core/point_brightness.h"
#include "core/world_state.h"
#include "kavrel_api.h"

extern "C" {

// The handle check of the family (core/handles.h).
KAVREL_API int Kavrel_point_is_point(KAVREL_HANDLE point, const char* caller_name) {
  // Passes the point tag so that handles of other entity kinds are refused and reported under
  // caller_name.
  return handle_check(point, ENTITY_TYPE_POINT, caller_name);
}

KAVREL_API KAVREL_HANDLE Kavrel_point_get_next_point(KAVREL_HANDLE point) {
  Point* pt = handle_as<Point>(point, __func__);
  if (!pt) return nullptr;
  // Vertices are walked in list order, starting from Kavrel_polygon_get_first_point of the owning
  // polygon.
  return handle_of(pt->next);
}

KAVREL_API int Kavrel_point_get_xyz(KAVREL_HANDLE point, double* xyz) {
  const Point* pt = handle_as<const Point>(point, __func__);
  // On a bad handle or a NULL array, -1 is returned and xyz is left untouched.
  if (!pt || !xyz) return -1;
  xyz[0] = pt->x;
  xyz[1] = pt->y;
  xyz[2] = pt->z;
  return 0;
}

KAVREL_API int Kavrel_point_set_xyz(KAVREL_HANDLE point, const double* xyz) {
  Point* pt = handle_as<Point>(point, __func__);
  if (!pt || !xyz) return -1;
  // Only the vertex changes. The owning polygon's box and plane are not recomputed here, unlike
  // Kavrel_polygon_add_point and Kavrel_polygon_delete_point.
  pt->x = xyz[0];
  pt->y = xyz[1];
  pt->z = xyz[2];
  return 0;
}

KAVREL_API int Kavrel_point_get_bitmap_xy(KAVREL_HANDLE point, double* xy) {
  Point* pt = handle_as<Point>(point, __func__);
  if (!pt || !xy) return -1;
  xy[0] = pt->bitmap_x;
  xy[1] = pt->bitmap_y;
  return 0;
}

KAVREL_API int Kavrel_point_set_bitmap_xy(KAVREL_HANDLE point, KAVREL_HANDLE polygon, const double* xy) {
  (void)polygon;  // the owning polygon is not needed
  Point* pt = handle_as<Point>(point, __func__);
  if (!pt || !xy) return -1;
  pt->bitmap_x = xy[0];
  pt->bitmap_y = xy[1];
  return 0;
}

KAVREL_API int Kavrel_point_get_second_bitmap_xy(KAVREL_HANDLE point, double* xy) {
  Point* pt = handle_as<Point>(point, __func__);
  if (!pt || !xy) return -1;
  xy[0] = pt->second_bitmap_x;
  xy[1] = pt->second_bitmap_y;
  return 0;
}

KAVREL_API int Kavrel_point_set_second_bitmap_xy(KAVREL_HANDLE point, KAVREL_HANDLE polygon, const double* xy) {
  (void)polygon;
  Point* pt = handle_as<Point>(point, __func__);
  if (!pt || !xy) return -1;
  pt->second_bitmap_x = xy[0];
  pt->second_bitmap_y = xy[1];
  return 0;
}

KAVREL_API int Kavrel_point_get_rgb(KAVREL_HANDLE point, unsigned char* red, unsigned char* green,
                                    unsigned char* blue) {
  const Point* pt = handle_as<const Point>(point, __func__);
  if (!pt) return -1;
  // Any channel pointer may be NULL and is then skipped, so a caller can read a single channel.
  if (red) *red = pt->red;
  if (green) *green = pt->green;
  if (blue) *blue = pt->blue;
  return 0;
}

KAVREL_API int Kavrel_point_set_rgb(KAVREL_HANDLE point, KAVREL_HANDLE polygon, unsigned char red,
                                    unsigned char green, unsigned char blue) {
  (void)polygon;
  Point* pt = handle_as<Point>(point, __func__);
  if (!pt) return -1;
  pt->red = red;
  pt->green = green;
  pt->blue = blue;
  return 0;
}

KAVREL_API double Kavrel_point_get_brightness(KAVREL_HANDLE point) {
  Point* pt = handle_as<Point>(point, __func__);
  // -1 marks a bad handle. It lies below every value the conversion returns, which range from 0 to
  // 400.
  if (!pt) return -1;
  return brightness_internal_to_percent(pt->brightness);
}

KAVREL_API int Kavrel_point_set_brightness(KAVREL_HANDLE point, double percent) {
  Point* pt = handle_as<Point>(point, __func__);
  if (!pt) return -1;
  // Stored on the internal scale; for example, 100 per cent becomes 8.5 and 0 becomes 31.5.
  pt->brightness = brightness_percent_to_internal(percent);
  return 0;
}

}  // extern "C"
