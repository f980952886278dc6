// Patches (bullet marks, shadows, blood) pasted onto polygons: Kavrel_polygon_add_patch_easy
// and Kavrel_polygon_delete_patches, and Kavrel_polygon_set_bitmap_fill. A patch may carry a
// bitmap, so these sit with the bitmap records.
#include <cmath>

#include "core/dynamic_object_record.h"
#include "core/engine_state.h"
#include "core/handles.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/point_brightness.h"
#include "core/polygon.h"
#include "core/polygon_fragments.h"
#include "core/polygon_lists.h"
#include "core/polygon_patches.h"
#include "core/record_kinds.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "render/bitmaps/bitmap.h"
#include "render/bitmaps/polygon_bitmap.h"

namespace {

// The patch record: every field of the polygon but its points, name, bitmap name, lists,
// fragment and patch links; type 2, switched on, opaque.
Polygon* new_patch(const Polygon* p) {
  Polygon* patch = init_poly();
  if (!patch) return nullptr;
  const int32_t id = patch->id;
  *patch = *p;
  // The whole-record copy overwrote the fresh id from init_poly, so it is put back.
  patch->id = id;
  // Pointers that the polygon owns or links through are cleared, so the patch shares no text and
  // no list position with it.
  patch->name = nullptr;
  patch->bitmap_name = nullptr;
  patch->second_bitmap_name = nullptr;
  patch->points = nullptr;
  patch->point_count = 0;
  patch->next = patch->next_in_world = patch->next_loose = nullptr;
  patch->first_fragment = patch->next_fragment = nullptr;
  patch->next_patch = patch->previous_patch = nullptr;
  patch->patch_type = PATCH_TYPE_EASY;
  patch->disabled = 0;
  patch->translucent = 0;
  patch->translucency = 0;
  // The second bitmap name is copied fresh; if that fails, the half-made patch is freed.
  if (p->second_bitmap_name && polygon_set_second_bitmap_name(patch, p->second_bitmap_name) != 0) {
    free_polygon(patch);
    return nullptr;
  }
  return patch;
}

bool finite3(const double* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

}  // namespace

extern "C" {

KAVREL_API int Kavrel_polygon_set_bitmap_fill(KAVREL_HANDLE polygon, KAVREL_HANDLE bitmap) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  BitmapTexture* b = handle_as<BitmapTexture>(bitmap, __func__);
  if (!b) return -1;
  if (polygon_set_bitmap(p, b) != 0) {
    engine_report_error("Kavrel_polygon_set_bitmap_fill: failed to alloc mem\n");
    return -1;
  }
  return 0;
}

KAVREL_API KAVREL_HANDLE Kavrel_polygon_add_patch_easy(KAVREL_HANDLE polygon, const double* centre, double size,
                                                      const double* up_direction, KAVREL_HANDLE bitmap, int red,
                                                      int green, int blue) {
  const char* fn = "polygon_add_patch_easy";
  Polygon* p = handle_as<Polygon>(polygon, "Kavrel_polygon_add_patch_easy");
  if (!p) return nullptr;
  BitmapTexture* b = nullptr;
  if (bitmap && !(b = handle_as<BitmapTexture>(bitmap, "Kavrel_polygon_add_patch_easy"))) return nullptr;
  // The centre and the up direction may be NULL; only the values that are given are checked.
  if (!std::isfinite(size) || (centre && !finite3(centre)) || (up_direction && !finite3(up_direction))) {
    engine_report_error("Kavrel_polygon_add_patch_easy: bad arguments\n");
    return nullptr;
  }
  // An object's polygon lies in its object's space; the caller's centre and direction are
  // the world's.
  double to_object[16];
  // When the object's matrix cannot be inverted, the caller's values are used as they stand.
  const bool in_object = p->dynamic_object && matrix_invert(p->dynamic_object->scaled_matrix, to_object) == 0;

  double c[3];
  if (centre) {
    vector_copy(centre, c);
    if (in_object) matrix_transform_point(to_object, c, c);
  } else if (p->reference_point[0] != 0 || p->reference_point[1] != 0 || p->reference_point[2] != 0) {
    vector_copy(p->reference_point, c);
  } else {
    polygon_box_centre(p, c);  // no stored centre: the middle of the polygon, not the origin
  }
  const double* normal = p->plane;
  // Only a polygon of patch type 0 moves the centre off its surface along the normal, by the
  // world's patch offset.
  if (p->patch_type == 0) vector_add_scaled(c, normal, g_world.settings.patches_offset, c);

  double d[3] = {1, 0, 0};
  if (up_direction) {
    vector_copy(up_direction, d);
    if (in_object) matrix_transform_direction(to_object, d, d);
  }
  // A zero-length direction falls back to the x axis.
  if (vector_normalize(d) != 0) vector_set(d, 1, 0, 0);

  double s[3], u[3];
  // s is across both d and the normal. u = normal × s then lies in the plane, as close to d as the
  // plane allows.
  vector_cross(d, normal, s);
  if (vector_normalize(s) != 0) {
    // d along the normal: any direction across it.
    const double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    bool found = false;
    for (const auto& a : axes) {
      vector_cross(a, normal, s);
      if (vector_normalize(s) == 0) {
        found = true;
        break;
      }
    }
    if (!found) {
      engine_report_errorf("%s: failed, internal error\n", fn);
      return nullptr;
    }
  }
  vector_cross(normal, s, u);
  // After scaling, each corner is size along u and size along s from the centre, a square of side
  // 2 * size.
  vector_scale(s, size, s);
  vector_scale(u, size, u);

  Polygon* patch = new_patch(p);
  if (!patch) {
    engine_report_errorf("%s: init_polygon failed\n", fn);
    return nullptr;
  }
  struct Corner {
    double su, ss;  // multiples of u and s
    double bx, by;
  };
  // The corners go round the square, each with bitmap coordinates. For example, c + u + s takes
  // (1, 0) and c - u - s takes (0, 1).
  const Corner corners[4] = {{1, 1, 1, 0}, {-1, 1, 1, 1}, {-1, -1, 0, 1}, {1, -1, 0, 0}};
  // Every corner gets full brightness, the internal value of 100 percent.
  const double full = brightness_percent_to_internal(100);
  for (const Corner& k : corners) {
    double v[3];
    for (int i = 0; i < 3; i++) v[i] = c[i] + k.su * u[i] + k.ss * s[i];
    const double bxy[2] = {k.bx, k.by};
    // The same pair serves as both coordinate arguments for each corner.
    if (!polygon_add_point(patch, v, bxy, full, bxy, false)) {
      free_polygon(patch);
      engine_report_errorf("%s: init_polygon failed\n", fn);
      return nullptr;
    }
  }
  // With a bitmap, the patch's colour comes from the bitmap's average. Without one, the given red,
  // green and blue are used and nothing is transparent.
  if (b) {
    polygon_set_bitmap(patch, b);
  } else {
    patch->bitmap = nullptr;
    patch->has_animation = 0;
    patch->animation = nullptr;
    patch->transparent_index = -1;
    polygon_set_colour(patch, red, green, blue);
  }
  if (mem_replace_text(&patch->name, "patch") != 0) {
    free_polygon(patch);
    engine_report_errorf("%s: init_polygon failed\n", fn);
    return nullptr;
  }
  // The plane is computed from the four new points; until then the patch holds the copied plane.
  polygon_calculate_plane(patch);
  // The patch is linked only once it is complete, so every failure path above frees an unlinked
  // record.
  patch_link(p, patch);
  return handle_of(patch);
}

KAVREL_API int Kavrel_polygon_delete_patches(KAVREL_HANDLE polygon, int type) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  // Which patches go is decided by the type; the count or error comes from polygon_delete_patches.
  return polygon_delete_patches(p, type);
}

}  // extern "C"
