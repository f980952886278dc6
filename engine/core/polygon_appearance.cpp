// The polygon exports that read a polygon's appearance, plane, location and flags, and
// set its simple appearance values: colour fill, glass type, switches and light factors.
#include "core/polygon.h"

#include <string>

#include "core/handles.h"
#include "core/memory.h"
#include "core/polygon_fragments.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "kplatform/paths.h"

namespace {

// Casts without any check. Every export below first passes the handle through
// Kavrel_polygon_is_polygon and only then converts it with this.
Polygon* as_polygon(KAVREL_HANDLE h) { return reinterpret_cast<Polygon*>(h); }
KAVREL_HANDLE as_handle(void* record) { return static_cast<KAVREL_HANDLE>(record); }

// Glass values at the interface and the byte kept in the polygon (source factor in the
// high four bits, destination factor in the low four).
struct Glass {
  // The number an application passes to the translucent exports and gets back from them.
  int value;
  // The byte stored in Polygon::translucency for that value.
  uint8_t code;
};
// Each value and each code appears only once, so a lookup in either direction finds at most one
// entry.
constexpr Glass kGlass[] = {{34, 34},  {35, 35},  {49, 145}, {50, 146}, {51, 147},
                            {66, 50},  {67, 51},  {68, 52},  {81, 161}, {82, 162}};

// The polygon's location and centre are in world space; polygons of dynamic objects
// keep object space and need their object's placement, which these reads do not have.
bool refuse_object_polygon(const char* fn, const Polygon* p) {
  // World polygons pass. Only a polygon with an owning dynamic object is reported and refused.
  if (!p->dynamic_object) return false;
  engine_report_errorf("%s: polygons of dynamic objects are not supported here\n", fn);
  return true;
}

}  // namespace

extern "C" {

// The plane is copied as stored, with no dynamic-object check. For an object's polygon it is
// therefore in that object's space, which is why the rotate-to-match export transforms it by the
// object's matrix. A null plane returns -1 without a report.
KAVREL_API int Kavrel_polygon_get_plane(KAVREL_HANDLE polygon, double* plane) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_get_plane") || !plane) return -1;
  for (int i = 0; i < 4; i++) plane[i] = as_polygon(polygon)->plane[i];
  return 0;
}

// Gives the centre of the polygon's box, unlike get_center, which averages the points. For a
// triangle at (0,0,0), (2,0,0), (0,2,0) this gives (1,1,0), and get_center gives (2/3,2/3,0).
KAVREL_API int Kavrel_polygon_get_location(KAVREL_HANDLE polygon, double* location) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_get_location") || !location) return -1;
  const Polygon* p = as_polygon(polygon);
  if (refuse_object_polygon("Kavrel_polygon_get_location", p)) return -1;
  polygon_box_centre(p, location);
  return 0;
}

KAVREL_API int Kavrel_polygon_get_center(KAVREL_HANDLE polygon, double* center) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_get_center") || !center) return -1;
  const Polygon* p = as_polygon(polygon);
  if (refuse_object_polygon("Kavrel_polygon_get_center", p)) return -1;
  // Guards the division by point_count below; a zero count would give NaN or infinity.
  if (p->point_count <= 0) {
    engine_report_error("Kavrel_polygon_get_center: polygon have no points !\n");
    return -1;
  }
  double sum[3] = {0, 0, 0};
  for (const Point* pt = p->points; pt; pt = pt->next) {
    sum[0] += pt->x;
    sum[1] += pt->y;
    sum[2] += pt->z;
  }
  // The sum runs over the linked points but divides by point_count, so the two must agree for the
  // result to be the mean.
  for (int i = 0; i < 3; i++) center[i] = sum[i] / p->point_count;
  return 0;
}

// Null when the polygon has no bitmap, for example after set_color_fill has cleared it.
KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_bitmap_handle(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_get_bitmap_handle")) return nullptr;
  return as_handle(as_polygon(polygon)->bitmap);
}

KAVREL_API const char* Kavrel_polygon_get_bitmap_name(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_get_bitmap_name")) return nullptr;
  return as_polygon(polygon)->bitmap_name;
}

KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_second_bitmap(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_get_second_bitmap")) return nullptr;
  return as_handle(as_polygon(polygon)->second_bitmap);
}

// Any of the three outputs may be null and is then skipped; the call still succeeds.
KAVREL_API int Kavrel_polygon_get_color(KAVREL_HANDLE polygon, int* red, int* green, int* blue) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_get_color")) return -1;
  const Polygon* p = as_polygon(polygon);
  if (red) *red = p->red;
  if (green) *green = p->green;
  if (blue) *blue = p->blue;
  return 0;
}

// Turns the polygon into a plain colour: the bitmap, its name and the animation are dropped before
// the colour is set.
KAVREL_API int Kavrel_polygon_set_color_fill(KAVREL_HANDLE polygon, int red, int green, int blue) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_set_color_fill")) return -1;
  Polygon* p = as_polygon(polygon);
  // Only the pointer is cleared here; this export does not free the bitmap itself.
  p->bitmap = nullptr;
  // The name is freed before the pointer is nulled, so the polygon is not left holding a freed
  // name.
  mem_free(p->bitmap_name);
  p->bitmap_name = nullptr;
  p->has_animation = 0;
  p->animation = nullptr;
  // Any negative component means keep the current colour. All three current values are then passed
  // back through polygon_set_colour, so a call like (-1, 0, 0) changes none of them.
  if (red >= 0 && green >= 0 && blue >= 0)
    polygon_set_colour(p, red, green, blue);
  else
    polygon_set_colour(p, p->red, p->green, p->blue);
  return 0;
}

KAVREL_API int Kavrel_polygon_get_transparent_index(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_get_transparent_index")) return -1;
  return as_polygon(polygon)->transparent_index;
}

KAVREL_API int Kavrel_polygon_is_rotated(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_is_rotated")) return -1;
  return as_polygon(polygon)->rotated;
}

KAVREL_API int Kavrel_polygon_set_rotated(KAVREL_HANDLE polygon, int yes_no) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_set_rotated")) return -1;
  // Only YES and NO are stored; any other value is reported and leaves the flag as it was.
  if (yes_no != YES && yes_no != NO) {
    engine_report_error("Kavrel_polygon_set_rotated: bad arguments\n");
    return -1;
  }
  as_polygon(polygon)->rotated = yes_no;
  return 0;
}

KAVREL_API double Kavrel_polygon_get_light_diminution(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_get_light_diminution")) return -1;
  // The stored value is scaled by LIGHT_DIMINUTION_INTERNAL_FACTOR, so this divides to return the
  // interface value. A set followed by a get returns the same value up to rounding.
  return as_polygon(polygon)->light_diminution / LIGHT_DIMINUTION_INTERNAL_FACTOR;
}

KAVREL_API int Kavrel_polygon_set_light_diminution(KAVREL_HANDLE polygon, double value) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_set_light_diminution")) return -1;
  // No range check: any double, negative ones included, is scaled and stored.
  as_polygon(polygon)->light_diminution = value * LIGHT_DIMINUTION_INTERNAL_FACTOR;
  return 0;
}

KAVREL_API int Kavrel_polygon_get_orientation(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_get_orientation")) return -1;
  return as_polygon(polygon)->orientation;
}

KAVREL_API int Kavrel_polygon_set_orientation(KAVREL_HANDLE polygon, int orientation) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_set_orientation")) return -1;
  // Stored without a range check, unlike set_rotated.
  as_polygon(polygon)->orientation = orientation;
  return 0;
}

KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_animation(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_get_animation")) return nullptr;
  const Polygon* p = as_polygon(polygon);
  // The animation pointer is returned only while has_animation is set; set_color_fill clears both.
  return p->has_animation ? as_handle(p->animation) : nullptr;
}

KAVREL_API int Kavrel_polygon_get_animation_frame(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_get_animation_frame")) return -1;
  return as_polygon(polygon)->animation_frame;
}

KAVREL_API int Kavrel_polygon_set_translucent(KAVREL_HANDLE polygon, int glass) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_set_translucent")) return -1;
  Polygon* p = as_polygon(polygon);
  // Zero clears the glass: the flag and the stored code are both reset.
  if (glass == 0) {
    p->translucent = 0;
    p->translucency = 0;
    return 0;
  }
  // A value outside the glass table keeps the glass type but still marks the polygon.
  for (const Glass& g : kGlass)
    if (g.value == glass) p->translucency = g.code;
  // A value found in the table, such as 49, stores its code 145. A value not in the table leaves
  // translucency as it was, so the polygon keeps its earlier code while still being marked.
  p->translucent = 1;
  return 0;
}

KAVREL_API int Kavrel_polygon_get_translucent(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_get_translucent")) return -1;
  const Polygon* p = as_polygon(polygon);
  // The flag decides first: a polygon with the flag cleared reads 0 whatever code it keeps.
  if (!p->translucent) return 0;
  for (const Glass& g : kGlass)
    if (g.code == p->translucency) return g.value;
  // A set flag whose code is not in the table also reads 0, so 0 covers both cases.
  return 0;
}

// Only the flag changes. The polygon stays in its lists, so the walks in polygon_lists still reach
// it.
KAVREL_API int Kavrel_polygon_disable(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_disable")) return -1;
  as_polygon(polygon)->disabled = 1;
  return 0;
}

KAVREL_API int Kavrel_polygon_enable(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_enable")) return -1;
  as_polygon(polygon)->disabled = 0;
  return 0;
}

KAVREL_API int Kavrel_polygon_is_disabled(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_is_disabled")) return -1;
  return as_polygon(polygon)->disabled;
}

// Only the collisional flag changes; make_collisional writes 1 and is_collisional reads it back.
KAVREL_API int Kavrel_polygon_make_non_collisional(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_make_non_collisional")) return -1;
  as_polygon(polygon)->collisional = 0;
  return 0;
}

KAVREL_API int Kavrel_polygon_make_collisional(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_make_collisional")) return -1;
  as_polygon(polygon)->collisional = 1;
  return 0;
}

KAVREL_API int Kavrel_polygon_is_collisional(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_is_collisional")) return -1;
  return as_polygon(polygon)->collisional;
}

KAVREL_API int Kavrel_polygon_get_patch_type(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_get_patch_type")) return -1;
  return as_polygon(polygon)->patch_type;
}

// Light reflection factors.
KAVREL_API int Kavrel_polygon_set_ambient(KAVREL_HANDLE polygon, int value) {
  // The ambient, diffuse and specular factors are stored as given, with no range check; of the
  // four, only specular_shining is narrowed.
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_set_ambient")) return -1;
  as_polygon(polygon)->ambient = value;
  return 0;
}

KAVREL_API int Kavrel_polygon_get_ambient(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_get_ambient")) return -1;
  return as_polygon(polygon)->ambient;
}

KAVREL_API int Kavrel_polygon_set_diffuse(KAVREL_HANDLE polygon, int value) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_set_diffuse")) return -1;
  as_polygon(polygon)->diffuse = value;
  return 0;
}

KAVREL_API int Kavrel_polygon_get_diffuse(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_get_diffuse")) return -1;
  return as_polygon(polygon)->diffuse;
}

KAVREL_API int Kavrel_polygon_set_specular(KAVREL_HANDLE polygon, int value) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_set_specular")) return -1;
  as_polygon(polygon)->specular = value;
  return 0;
}

KAVREL_API int Kavrel_polygon_get_specular(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_get_specular")) return -1;
  return as_polygon(polygon)->specular;
}

KAVREL_API int Kavrel_polygon_set_specular_shining(KAVREL_HANDLE polygon, int value) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_set_specular_shining")) return -1;
  // Narrowed to a byte, so the value wraps modulo 256: 300 is stored and read back as 44.
  as_polygon(polygon)->specular_shining = static_cast<uint8_t>(value);
  return 0;
}

KAVREL_API int Kavrel_polygon_get_specular_shining(KAVREL_HANDLE polygon) {
  if (!Kavrel_polygon_is_polygon(polygon, "Kavrel_polygon_get_specular_shining")) return -1;
  return as_polygon(polygon)->specular_shining;
}

}  // extern "C"
