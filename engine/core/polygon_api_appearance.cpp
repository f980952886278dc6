// The polygon exports that read a polygon's appearance, plane, location and flags, and
// set its simple appearance values: colour fill, glass type, switches and light factors.
#include "core/polygon.h"

#include <string>

#include "core/handles.h"
#include "core/memory.h"
#include "core/polygon_fragments.h"
#include "core/polygon_transform.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "kplatform/paths.h"

namespace {

// Glass values at the interface and the byte kept in the polygon (source factor in the
// high four bits, destination factor in the low four).
struct Glass {
  // The number callers pass to Kavrel_polygon_set_translucent and get back from
  // Kavrel_polygon_get_translucent.
  int value;
  // The byte stored in the polygon's translucency field for that value.
  uint8_t code;
};
// The table is searched one way when setting (value to code) and the other way when reading (code
// to value), so each value and each code appears once. 0 is not listed because it means no glass
// and is handled before the search.
constexpr Glass kGlass[] = {{34, 34},  {35, 35},  {49, 145}, {50, 146}, {51, 147},
                            {66, 50},  {67, 51},  {68, 52},  {81, 161}, {82, 162}};

}  // namespace

extern "C" {

// The caller must supply room for four doubles: all four plane coefficients are copied.
KAVREL_API int Kavrel_polygon_get_plane(KAVREL_HANDLE polygon, double* plane) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p || !plane) return -1;
  for (int i = 0; i < 4; i++) plane[i] = p->plane[i];
  return 0;
}

KAVREL_API int Kavrel_polygon_get_location(KAVREL_HANDLE polygon, double* location) {
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  if (!p || !location) return -1;
  // Object polygons keep their object's space; the answer is in the world's.
  double centre[3];
  // The centre of the polygon's bounding box, which can differ from the average of its points that
  // Kavrel_polygon_get_center returns.
  polygon_box_centre(p, centre);
  polygon_point_to_world(p, centre, location);
  return 0;
}

KAVREL_API int Kavrel_polygon_get_center(KAVREL_HANDLE polygon, double* center) {
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  if (!p || !center) return -1;
  if (p->point_count <= 0) {
    engine_report_error("Kavrel_polygon_get_center: polygon have no points !\n");
    return -1;
  }
  // Points with x = 0, 0 and 4 average to x = 4/3, while their box centre is x = 2.
  double sum[3] = {0, 0, 0};
  for (const Point* pt = p->points; pt; pt = pt->next) {
    sum[0] += pt->x;
    sum[1] += pt->y;
    sum[2] += pt->z;
  }
  // Dividing by point_count assumes it matches the length of the point list; the check above keeps
  // it from being zero.
  for (double& v : sum) v /= p->point_count;
  polygon_point_to_world(p, sum, center);
  return 0;
}

KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_bitmap_handle(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return nullptr;
  return handle_of(p->bitmap);
}

KAVREL_API const char* Kavrel_polygon_get_bitmap_name(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return nullptr;
  // The string still belongs to the polygon: Kavrel_polygon_set_color_fill frees it, so callers
  // should not keep this pointer after that call.
  return p->bitmap_name;
}

KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_second_bitmap(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return nullptr;
  return handle_of(p->second_bitmap);
}

// Any of the three out pointers may be null; that component is simply not written.
KAVREL_API int Kavrel_polygon_get_color(KAVREL_HANDLE polygon, int* red, int* green, int* blue) {
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  if (!p) return -1;
  if (red) *red = p->red;
  if (green) *green = p->green;
  if (blue) *blue = p->blue;
  return 0;
}

KAVREL_API int Kavrel_polygon_set_color_fill(KAVREL_HANDLE polygon, int red, int green, int blue) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  // The bitmap, its name and the animation are all dropped, so the polygon is drawn with the
  // colour alone. The name is freed before it is nulled so it does not leak.
  p->bitmap = nullptr;
  mem_free(p->bitmap_name);
  p->bitmap_name = nullptr;
  p->has_animation = 0;
  p->animation = nullptr;
  // If any component is negative, none of the three arguments is used. For example (-1, 200, 200)
  // keeps the current red, green and blue, which are passed back through polygon_set_colour.
  if (red >= 0 && green >= 0 && blue >= 0)
    polygon_set_colour(p, red, green, blue);
  else
    polygon_set_colour(p, p->red, p->green, p->blue);
  return 0;
}

KAVREL_API int Kavrel_polygon_get_transparent_index(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  return p->transparent_index;
}

KAVREL_API int Kavrel_polygon_is_rotated(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  return p->rotated;
}

KAVREL_API int Kavrel_polygon_set_rotated(KAVREL_HANDLE polygon, int yes_no) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  // Only the YES and NO constants are accepted; any other value leaves the flag unchanged.
  if (yes_no != YES && yes_no != NO) {
    engine_report_error("Kavrel_polygon_set_rotated: bad arguments\n");
    return -1;
  }
  p->rotated = yes_no;
  return 0;
}

KAVREL_API double Kavrel_polygon_get_light_diminution(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  // The value is stored scaled by LIGHT_DIMINUTION_INTERNAL_FACTOR. The setter below multiplies by
  // it and this getter divides, so a value set here reads back the same apart from rounding.
  return p->light_diminution / LIGHT_DIMINUTION_INTERNAL_FACTOR;
}

KAVREL_API int Kavrel_polygon_set_light_diminution(KAVREL_HANDLE polygon, double value) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  p->light_diminution = value * LIGHT_DIMINUTION_INTERNAL_FACTOR;
  return 0;
}

KAVREL_API int Kavrel_polygon_get_orientation(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  return p->orientation;
}

KAVREL_API int Kavrel_polygon_set_orientation(KAVREL_HANDLE polygon, int orientation) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  p->orientation = orientation;
  return 0;
}

KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_animation(KAVREL_HANDLE polygon) {
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  if (!p) return nullptr;
  // A polygon whose has_animation flag is clear reports no animation, even if the animation
  // pointer is still set.
  return p->has_animation ? handle_of(p->animation) : nullptr;
}

KAVREL_API int Kavrel_polygon_get_animation_frame(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  return p->animation_frame;
}

KAVREL_API int Kavrel_polygon_set_translucent(KAVREL_HANDLE polygon, int glass) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  // Glass 0 turns translucency off and also clears the stored code.
  if (glass == 0) {
    p->translucent = 0;
    p->translucency = 0;
    return 0;
  }
  // A value outside the glass table keeps the glass type but still marks the polygon.
  for (const Glass& g : kGlass)
    if (g.value == glass) p->translucency = g.code;
  p->translucent = 1;
  return 0;
}

KAVREL_API int Kavrel_polygon_get_translucent(KAVREL_HANDLE polygon) {
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  if (!p) return -1;
  // A polygon that is not translucent reads as 0, the same answer given when its code is not in
  // the table.
  if (!p->translucent) return 0;
  for (const Glass& g : kGlass)
    if (g.code == p->translucency) return g.value;
  return 0;
}

KAVREL_API int Kavrel_polygon_disable(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  // Only the flag changes here; nothing else about the polygon is touched.
  p->disabled = 1;
  return 0;
}

KAVREL_API int Kavrel_polygon_enable(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  p->disabled = 0;
  return 0;
}

KAVREL_API int Kavrel_polygon_is_disabled(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  // Returns the stored flag, or -1 for a bad handle.
  return p->disabled;
}

KAVREL_API int Kavrel_polygon_make_non_collisional(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  // Clears the collisional flag; Kavrel_polygon_make_collisional sets it back to 1.
  p->collisional = 0;
  return 0;
}

KAVREL_API int Kavrel_polygon_make_collisional(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  p->collisional = 1;
  return 0;
}

KAVREL_API int Kavrel_polygon_is_collisional(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  return p->collisional;
}

KAVREL_API int Kavrel_polygon_get_patch_type(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  // Only read in this file; nothing here sets the patch type.
  return p->patch_type;
}

// Light reflection factors.
KAVREL_API int Kavrel_polygon_set_ambient(KAVREL_HANDLE polygon, int value) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  // The value is stored as given, with no range check; the same holds for the diffuse and specular
  // setters below.
  p->ambient = value;
  return 0;
}

KAVREL_API int Kavrel_polygon_get_ambient(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  return p->ambient;
}

KAVREL_API int Kavrel_polygon_set_diffuse(KAVREL_HANDLE polygon, int value) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  p->diffuse = value;
  return 0;
}

KAVREL_API int Kavrel_polygon_get_diffuse(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  return p->diffuse;
}

KAVREL_API int Kavrel_polygon_set_specular(KAVREL_HANDLE polygon, int value) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  p->specular = value;
  return 0;
}

KAVREL_API int Kavrel_polygon_get_specular(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  return p->specular;
}

KAVREL_API int Kavrel_polygon_set_specular_shining(KAVREL_HANDLE polygon, int value) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  // The value is truncated to one byte: for example 300 is stored as 44, and 44 is what the getter
  // returns.
  p->specular_shining = static_cast<uint8_t>(value);
  return 0;
}

KAVREL_API int Kavrel_polygon_get_specular_shining(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  return p->specular_shining;
}

}  // extern "C"
