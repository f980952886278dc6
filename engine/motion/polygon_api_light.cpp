// The Kavrel_polygon_ exports of lighting: the points' colours set or back to the default,
// and a light map baked from them (the bitmap: render/bitmaps/lightmap.h).
#include "core/handles.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "motion/light_apply.h"
#include "render/bitmaps/lightmap.h"

extern "C" {

KAVREL_API int Kavrel_polygon_set_light(KAVREL_HANDLE polygon, int red, int green, int blue) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  polygon_set_point_colours(p, red, green, blue);
  return 0;
}

KAVREL_API int Kavrel_polygon_remove_light(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  polygon_set_default_point_colours(p);
  return 0;
}

KAVREL_API KAVREL_HANDLE Kavrel_polygon_create_lightmap(KAVREL_HANDLE polygon, int width, int height) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return nullptr;
  return handle_of(polygon_create_lightmap(p, width, height, "Kavrel_polygon_create_lightmap"));
}

}  // extern "C"
