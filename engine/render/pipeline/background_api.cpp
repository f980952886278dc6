// The Kavrel_background_ exports: the handle check, and backgrounds made from a bitmap file
// and chosen to be drawn behind the world (render/pipeline/background_draw.h).
#include <string>

#include "core/background_record.h"
#include "core/engine_state.h"
#include "core/guards.h"
#include "core/handles.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "render/bitmaps/bitmap.h"
#include "render/pipeline/background_draw.h"

extern "C" {

// The handle check of the family (core/handles.h).
KAVREL_API int Kavrel_background_is_background(KAVREL_HANDLE background, const char* caller_name) {
  return handle_check(background, ENTITY_TYPE_BACKGROUND, caller_name);
}

// Each failure after init_background frees the record, so a background joins the list only with
// its bitmap loaded.
KAVREL_API KAVREL_HANDLE Kavrel_background_create(const char* name, const char* bitmap_file_name) {
  if (!require_world_loaded("Kavrel_background_create")) return nullptr;
  if (!bitmap_file_name || !*bitmap_file_name) {
    engine_report_error("Kavrel_background_create: got a NULL string\n");
    return nullptr;
  }
  // A NULL or empty name becomes "background".
  Background* b = init_background(name && *name ? name : "background");
  if (!b) return nullptr;
  if (background_add_frame(b, bitmap_file_name) != 0) {
    background_free(b);
    return nullptr;
  }
  std::string path = bitmap_file_name;
  const char* dir = g_engine.bitmaps_directory;
  // A path is absolute when it starts with a slash or backslash, or has a drive colon second, as
  // in "C:\sky.bmp". A relative "sky.bmp" with the directory "pics" becomes "pics\sky.bmp".
  const bool absolute = path[0] == '\\' || path[0] == '/' || (path.size() > 1 && path[1] == ':');
  if (!absolute && dir && *dir) {
    std::string d = dir;
    if (d.back() != '\\' && d.back() != '/') d += '\\';
    path = d + path;
  }
  // The -1 asks for no transparent colour index.
  b->frames->bitmap = bitmap_texture_create(&g_world.bitmaps, path.c_str(), -1);
  if (!b->frames->bitmap) {
    background_free(b);
    return nullptr;
  }
  background_append(b);
  return handle_of(b);
}

KAVREL_API int Kavrel_background_use(KAVREL_HANDLE background) {
  if (!require_world_loaded("Kavrel_background_use")) return -1;
  Background* b = nullptr;
  // A NULL handle is allowed and means no background is used; a non-NULL handle that fails the
  // check returns -1.
  if (background && !(b = handle_as<Background>(background, __func__))) return -1;
  background_use(b);
  return 0;
}

}  // extern "C"
