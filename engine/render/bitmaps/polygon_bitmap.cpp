/*
 * Gives a polygon a bitmap. The file's base name is worked out once, then each piece of the
 * polygon's fragment family takes the same handle, transparent index, average colour and name,
 * with any animation cleared.
 */
#include "render/bitmaps/polygon_bitmap.h"

#include <string>

#include "core/memory.h"
#include "core/polygon.h"
#include "core/polygon_fragments.h"
#include "kplatform/paths.h"
#include "render/bitmaps/bitmap.h"

namespace {

// The handles and colour are set before the name copy, so they hold even when that copy fails and
// -1 comes back.
int set_one(Polygon* p, BitmapTexture* b, const char* name) {
  p->bitmap = b;
  p->transparent_index = b->info.transparent_index;
  p->has_animation = 0;
  p->animation = nullptr;
  polygon_set_colour(p, b->info.average.r, b->info.average.g, b->info.average.b);
  return mem_replace_text(&p->bitmap_name, name);
}

}  // namespace

int polygon_set_bitmap(Polygon* p, BitmapTexture* b) {
  if (!p || !b) return -1;
  // An empty base name is passed as NULL, so the pieces keep no name rather than an empty one.
  const std::string name = b->info.name ? kp::path_base_name(b->info.name) : std::string();
  const char* text = name.empty() ? nullptr : name.c_str();
  int result = 0;
  fragment_family_for_each(p, [&](Polygon* piece) {
    // A failed name does not stop the loop: every piece still gets the bitmap, and only the result
    // records the failure.
    if (set_one(piece, b, text) != 0) result = -1;
  });
  return result;
}
