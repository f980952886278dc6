// Kavrel_bitmap_save: a bitmap written as BMP, JPEG or JBM, chosen by the file's extension
// (render/bitmaps/bitmap_save.h).
#include "core/handles.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "render/bitmaps/bitmap.h"
#include "render/bitmaps/bitmap_save.h"

extern "C" KAVREL_API int Kavrel_bitmap_save(KAVREL_HANDLE bitmap, const char* file_name) {
  const BitmapTexture* b = handle_as<const BitmapTexture>(bitmap, __func__);
  if (!b) return -1;
  if (!file_name || !file_name[0]) {
    engine_report_error("Kavrel_bitmap_save: got a NULL file name\n");
    return -1;
  }
  return bitmap_save(b->info, file_name);
}
