// The bitmap family of the engine interface: the handle check, loading, finding and
// unloading bitmaps, their sizes, pixels and palettes, and resampled copies.
#include <cstring>

#include "core/engine_state.h"
#include "core/handles.h"
#include "core/memory.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "kplatform/paths.h"
#include "render/bitmaps/bitmap.h"
#include "render/bitmaps/jbm_resize.h"
#include "render/bitmaps/pixel_format.h"

namespace {

// The colour of an index as the normal palette shows it.
void normal_colour(const JbmInfo& info, int index, int* r, int* g, int* b) {
  // Unpacks the packed entry of the normal palette into 8-bit components; each out pointer may be
  // null. The index is not checked here, so every caller first keeps it below colour_count.
  uint8_t rr, gg, bb;
  pixel_unpack(info.palettes[NORMAL_PALETTE][index], &rr, &gg, &bb);
  if (r) *r = rr;
  if (g) *g = gg;
  if (b) *b = bb;
}

}  // namespace

extern "C" {

// The handle check of the family (core/handles.h).
KAVREL_API int Kavrel_bitmap_is_bitmap(KAVREL_HANDLE bitmap, const char* caller_name) {
  return handle_check(bitmap, ENTITY_TYPE_BITMAP, caller_name);
}

KAVREL_API KAVREL_HANDLE Kavrel_bitmap_load(const char* file_name, int transparent_index) {
  if (!file_name) {
    engine_message_box(nullptr, "Kavrel_bitmap_load: got a NULL string\n");
    return nullptr;
  }
  // With no world loaded yet, an empty one is loaded first; if that fails the call gives no
  // handle.
  if (!g_engine.world_loaded && Kavrel_engine_load_world(nullptr, nullptr, nullptr, 0) != 0) return nullptr;
  // The file name is taken under the bitmaps directory when one is set.
  std::string path = kp::path_join(g_engine.bitmaps_directory ? g_engine.bitmaps_directory : "", file_name);
  // bitmap_texture_create first looks the name up, so loading the same name with the same
  // transparent index again gives the handle already loaded; negative transparent indices all
  // count as -1.
  return handle_of(bitmap_texture_create(&g_world.bitmaps, path.c_str(), transparent_index));
}

KAVREL_API KAVREL_HANDLE Kavrel_bitmap_get_handle(const char* name, int transparent_index) {
  if (!name) return nullptr;
  // Only looks in the table and never loads: names match by base name without a picture extension,
  // case ignored.
  return handle_of(bitmap_texture_find(g_world.bitmaps, name, transparent_index));
}

KAVREL_API const char* Kavrel_bitmap_get_name(KAVREL_HANDLE bitmap) {
  BitmapTexture* b = handle_as<BitmapTexture>(bitmap, __func__);
  if (!b) return nullptr;
  return b->info.name;
}

// New bitmaps go to the head of the table, so walking with get_next runs from the newest bitmap to
// the oldest.
KAVREL_API KAVREL_HANDLE Kavrel_bitmap_get_first_bitmap(void) { return handle_of(g_world.bitmaps); }

KAVREL_API KAVREL_HANDLE Kavrel_bitmap_get_next(KAVREL_HANDLE bitmap) {
  BitmapTexture* b = handle_as<BitmapTexture>(bitmap, __func__);
  if (!b) return nullptr;
  return handle_of(b->next);
}

KAVREL_API int Kavrel_bitmap_unload(KAVREL_HANDLE bitmap) {
  BitmapTexture* b = handle_as<BitmapTexture>(bitmap, __func__);
  if (!b) return -1;
  // Every record that drew the bitmap or its child bitmaps loses it, the children are freed with
  // it, and its card texture is queued for the 3D card to release.
  bitmap_texture_delete(&g_world.bitmaps, b);
  return 0;
}

KAVREL_API int Kavrel_bitmap_get_width(KAVREL_HANDLE bitmap) {
  BitmapTexture* b = handle_as<BitmapTexture>(bitmap, __func__);
  if (!b) return -1;
  return b->info.width;
}

KAVREL_API int Kavrel_bitmap_get_height(KAVREL_HANDLE bitmap) {
  BitmapTexture* b = handle_as<BitmapTexture>(bitmap, __func__);
  if (!b) return -1;
  return b->info.height;
}

KAVREL_API uint8_t* Kavrel_bitmap_get_memory(KAVREL_HANDLE bitmap) {
  BitmapTexture* b = handle_as<BitmapTexture>(bitmap, __func__);
  if (!b) return nullptr;
  // One byte per pixel, row after row, width bytes to a row.
  return jbm_pixels(&b->info);
}

KAVREL_API uint16_t* Kavrel_bitmap_get_palette(KAVREL_HANDLE bitmap) {
  BitmapTexture* b = handle_as<BitmapTexture>(bitmap, __func__);
  if (!b) return nullptr;
  return b->info.palettes[NORMAL_PALETTE];
}

KAVREL_API int Kavrel_bitmap_get_palette_size(KAVREL_HANDLE bitmap) {
  BitmapTexture* b = handle_as<BitmapTexture>(bitmap, __func__);
  if (!b) return -1;
  return b->info.colour_count;
}

KAVREL_API int Kavrel_bitmap_get_transparent_index(KAVREL_HANDLE bitmap) {
  BitmapTexture* b = handle_as<BitmapTexture>(bitmap, __func__);
  if (!b) return -1;
  return b->info.transparent_index;
}

KAVREL_API int Kavrel_bitmap_get_transparent_rgb(KAVREL_HANDLE bitmap, int* red, int* green, int* blue) {
  const BitmapTexture* b = handle_as<const BitmapTexture>(bitmap, __func__);
  if (!b) return -1;
  const JbmInfo& info = b->info;
  int t = info.transparent_index;
  // A bitmap loaded without transparency has no transparent colour.
  if (t < 0) return -1;
  // A transparent index inside the palette shows that palette colour; one beyond it uses the
  // colour kept apart in transparent_colour.
  if (t < info.colour_count) {
    normal_colour(info, t, red, green, blue);
  } else {
    if (red) *red = info.transparent_colour.r;
    if (green) *green = info.transparent_colour.g;
    if (blue) *blue = info.transparent_colour.b;
  }
  return 0;
}

KAVREL_API int Kavrel_bitmap_index_to_rgb(KAVREL_HANDLE bitmap, int index, int* red, int* green, int* blue) {
  BitmapTexture* b = handle_as<BitmapTexture>(bitmap, __func__);
  if (!b) return -1;
  const JbmInfo& info = b->info;
  if (index < 0 || index >= info.colour_count) return -1;
  normal_colour(info, index, red, green, blue);
  return 0;
}

// The nearest palette colour by squared RGB distance; ties keep the lower index, and a palette
// with no colours gives 0. Example: palette (0,0,0),(255,255,255) and query (100,100,100) give
// distances 30000 and 72075, so index 0.
KAVREL_API int Kavrel_bitmap_rgb_color_to_index(KAVREL_HANDLE bitmap, int red, int green, int blue) {
  const BitmapTexture* texture = handle_as<const BitmapTexture>(bitmap, __func__);
  if (!texture) return -1;
  const JbmInfo& info = texture->info;
  int best = 0;
  int64_t best_d = -1;
  for (int i = 0; i < info.colour_count; i++) {
    int r, g, b;
    normal_colour(info, i, &r, &g, &b);
    int64_t dr = r - red, dg = g - green, db = b - blue;
    int64_t d = dr * dr + dg * dg + db * db;
    if (best_d < 0 || d < best_d) {
      best = i;
      best_d = d;
    }
  }
  return best;
}

KAVREL_API int Kavrel_bitmap_set_palette_color(KAVREL_HANDLE bitmap, int index, int red, int green, int blue) {
  BitmapTexture* b = handle_as<BitmapTexture>(bitmap, __func__);
  if (!b) return -1;
  if (index < 0 || index >= b->info.colour_count) {
    engine_report_errorf("Kavrel_bitmap_set_palette_color: index %d is not below the %d colours\n", index,
                         b->info.colour_count);
    return -1;
  }
  // Clamps each component to 0..255, so 300 becomes 255 and -5 becomes 0.
  auto limit = [](int c) { return static_cast<uint8_t>(c < 0 ? 0 : (c > 255 ? 255 : c)); };
  const Rgb8 colour{limit(red), limit(green), limit(blue)};
  // Updates the raw colour triple, the entry in every shading palette (built from the record's own
  // shading target) and, for the transparent index, the separate transparent colour.
  auto set = [&colour](JbmInfo* info, int i) {
    info->colours[3 * i] = colour.r;
    info->colours[3 * i + 1] = colour.g;
    info->colours[3 * i + 2] = colour.b;
    for (int s = 0; s < NUMBER_OF_PALETTES; s++) info->palettes[s][i] = shade_colour(colour, s, info->shading_target);
    if (i == info->transparent_index) info->transparent_colour = colour;
  };
  set(&b->info, index);
  // Mipmap levels hold the colours they use under numbers of their own.
  for (MipmapLevel* m = b->mipmaps; m; m = m->next) {
    // The head of the chain is the bitmap's own record, already set. Any other level maps each of
    // its entries k back to a full-size index through source_index[k], so every entry that came
    // from this index is changed.
    if (m->info == &b->info || !m->info->source_index) continue;
    for (int k = 0; k < m->info->colour_count; k++)
      if (m->info->source_index[k] == index) set(m->info, k);
  }
  return 0;
}

KAVREL_API KAVREL_HANDLE Kavrel_bitmap_resample(KAVREL_HANDLE bitmap, int width, int height) {
  BitmapTexture* b = handle_as<BitmapTexture>(bitmap, __func__);
  if (!b) return nullptr;
  if (!bitmap_size_ok(width, height)) {
    engine_report_errorf("Kavrel_bitmap_resample: bad size %d x %d\n", width, height);
    return nullptr;
  }
  // With no nearest-colour table, unlike the mipmap levels of large pictures.
  JbmInfo* copy = jbm_resize(&b->info, width, height, nullptr);
  if (!copy) return nullptr;
  // A copy of another size is another bitmap: it gets a name of its own.
  char* name = bitmap_texture_find_unique_name(b->info.name);
  if (!name) {
    jbm_free(copy);
    return nullptr;
  }
  // The copy stands alone rather than being a level, so its mapping back to the source colours is
  // dropped.
  mem_free(copy->name);
  copy->name = name;
  mem_free(copy->source_index);
  copy->source_index = nullptr;
  // When adopt succeeds, it moves the copy's contents into the new record and empties *copy, so
  // jbm_free below frees only the outer record; if adopt fails, jbm_free frees the whole copy.
  BitmapTexture* made = bitmap_texture_adopt(&g_world.bitmaps, copy, b->mtime);
  jbm_free(copy);
  return handle_of(made);
}

KAVREL_API int Kavrel_bitmap_get_number_of_polygons_using_bitmap(KAVREL_HANDLE bitmap) {
  const BitmapTexture* b = handle_as<const BitmapTexture>(bitmap, __func__);
  if (!b) return -1;
  int count = 0;
  // A polygon drawing the bitmap in both slots counts once.
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p))
    if (p->bitmap == b || p->second_bitmap == b) count++;
  return count;
}

}  // extern "C"
