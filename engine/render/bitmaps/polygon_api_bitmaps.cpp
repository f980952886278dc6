// Kavrel_polygon_set_second_bitmap: the polygon export that takes a bitmap handle, and so
// needs the bitmap record.
#include <string>

#include "core/handles.h"
#include "core/polygon.h"
#include "core/polygon_fragments.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "kplatform/paths.h"
#include "render/bitmaps/bitmap.h"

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

}  // extern "C"
