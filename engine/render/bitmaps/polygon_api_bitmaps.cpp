// The polygon exports that need the bitmap record: the second bitmap, the bitmap's
// transparent colour, swapping the two bitmaps and merging them into one.
#include <string>
#include <utility>

#include "core/handles.h"
#include "core/polygon.h"
#include "core/polygon_fragments.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "kplatform/paths.h"
#include "render/bitmaps/bitmap.h"
#include "render/bitmaps/polygon_bitmap.h"

extern "C" {

KAVREL_API int Kavrel_polygon_set_second_bitmap(KAVREL_HANDLE polygon, KAVREL_HANDLE bitmap) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  BitmapTexture* b = nullptr;  // NULL takes the second bitmap away
  if (bitmap && !(b = handle_as<BitmapTexture>(bitmap, __func__))) return -1;
  // The name goes with the handle: it is what a saved world names.
  const std::string name = b && b->info.name ? kp::path_base_name(b->info.name) : std::string();
  const char* text = name.empty() ? nullptr : name.c_str();
  if (polygon_set_second_bitmap_name(p, text) != 0) {
    engine_report_error("Kavrel_polygon_set_second_bitmap: failed to alloc mem\n");
    return -1;
  }
  p->second_bitmap = b;
  int result = 0;
  fragment_family_for_each(p, [&](Polygon* piece) {
    piece->second_bitmap = b;
    if (polygon_set_second_bitmap_name(piece, text) != 0) result = -1;
  });
  return result;
}

// The colour of the bitmap that is drawn transparent; -1 (0, 0, 0) when the polygon has no
// bitmap or its bitmap no transparent colour.
KAVREL_API int Kavrel_polygon_get_transparent_rgb(KAVREL_HANDLE polygon, int* red, int* green, int* blue) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p || !red || !green || !blue) return -1;
  *red = *green = *blue = 0;
  if (!p->bitmap || p->bitmap->info.transparent_index < 0) return -1;
  const Rgb8& c = p->bitmap->info.transparent_colour;
  *red = c.r;
  *green = c.g;
  *blue = c.b;
  return 0;
}

// The bitmap and the second bitmap (with their names) change places on the polygon and
// every piece of it; the transparent index and colour follow the new bitmap.
KAVREL_API int Kavrel_polygon_switch_between_primary_and_secondary_bitmaps(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  fragment_family_for_each(p, [](Polygon* piece) {
    std::swap(piece->bitmap, piece->second_bitmap);
    std::swap(piece->bitmap_name, piece->second_bitmap_name);
    piece->has_animation = 0;
    piece->animation = nullptr;
    if (piece->bitmap) {
      piece->transparent_index = piece->bitmap->info.transparent_index;
      polygon_set_colour(piece, piece->bitmap->info.average.r, piece->bitmap->info.average.g,
                         piece->bitmap->info.average.b);
    } else {
      piece->transparent_index = -1;
    }
  });
  return 0;
}

// The bitmap and the second bitmap merged by the rule (Kavrel_bitmap_merge) into a new
// bitmap that the polygon and every piece of it show; the second bitmap is dropped. NULL
// when the polygon lacks either bitmap or the merge fails.
KAVREL_API KAVREL_HANDLE Kavrel_polygon_merge_bitmaps(KAVREL_HANDLE polygon, int merge_rule) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return nullptr;
  if (!p->bitmap || !p->second_bitmap) {
    engine_report_error("Kavrel_polygon_merge_bitmaps: the polygon needs a bitmap and a second bitmap\n");
    return nullptr;
  }
  KAVREL_HANDLE merged = Kavrel_bitmap_merge(handle_of(p->bitmap), handle_of(p->second_bitmap), merge_rule);
  if (!merged) return nullptr;
  polygon_set_bitmap(p, static_cast<BitmapTexture*>(static_cast<void*>(merged)));
  fragment_family_for_each(p, [](Polygon* piece) {
    piece->second_bitmap = nullptr;
    polygon_set_second_bitmap_name(piece, nullptr);
  });
  return merged;
}

}  // extern "C"
