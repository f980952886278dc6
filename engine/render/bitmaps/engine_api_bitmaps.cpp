// The Kavrel_engine_ exports that unload bitmaps in bulk: those no polygon draws, or all.
#include "core/world_state.h"
#include "kavrel_api.h"
#include "render/bitmaps/bitmap.h"
#include "render/bitmaps/bitmap_world.h"

extern "C" {

KAVREL_API int Kavrel_engine_unload_unused_bitmaps(void) { return bitmap_unload_unused(); }

KAVREL_API int Kavrel_engine_unload_all_bitmaps(void) {
  int count = 0;
  for (const BitmapTexture* b = g_world.bitmaps; b; b = b->next) count++;
  bitmap_table_free(&g_world.bitmaps);
  return count;
}

}  // extern "C"
