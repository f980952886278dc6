// Kavrel_object_create_from_file: an object made of a world file's geometry (or of an MD2
// model's frame 0, playing the model's first sequence). The file is
// read as a world of its own (session/add_world_separate.cpp) whose main-module polygons
// become the new object's, and whose groups, tracks, lights and bitmap animations join the
// current world. It sits here, above the world readers, as the other loads do.
#include <strings.h>

#include <cstring>
#include <string>

#include "core/animation3d_record.h"
#include "core/bsp_build.h"
#include "core/engine_state.h"
#include "core/handles.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "core/world_state.h"
#include "kavrel_api.h"
#include "media/animation3d.h"
#include "motion/object.h"
#include "session/add_world.h"

namespace {

// The file name without its directory (either separator) and its extension.
std::string base_name(const char* file) {
  std::string name = file;
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

bool is_md2(const char* file) {
  const size_t n = std::strlen(file);
  return n >= 4 && strcasecmp(file + n - 4, ".md2") == 0;
}

// A model's frame 0 as the object's polygons, playing the model's first sequence. The
// triangles stay a plain list in triangle order (poses move them every frame), so the
// module gets its box but no tree.
KAVREL_HANDLE from_model(DynamicObject* o, const char* file_name) {
  Animation3D* a = anim3d_load_md2_file(file_name, o->module);
  if (!a) {
    engine_log_printf("dynamic_create_from_file: failed\n");
    object_delete(o);
    return nullptr;
  }
  o->animation3d = a;
  o->sequence3d = a->sequences;
  for (Polygon* p = o->module->root->polygons; p; p = p->next) p->dynamic_object = o;
  bsp_compute_boxes_and_reach(o->module);
  world_polygons_changed();
  object_placement_changed(o);
  return handle_of(o);
}

}  // namespace

extern "C" {

KAVREL_API KAVREL_HANDLE Kavrel_object_create_from_file(const char* file_name) {
  if (g_engine.world_loaded && g_engine.editor_mode) {
    engine_message_box(nullptr, "Kavrel_object_create_from_file:\nWorks only in VIEWER_MODE !!\n");
    return nullptr;
  }
  if (!file_name) return nullptr;
  if (!g_engine.world_loaded && Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE) != 0) return nullptr;
  const std::string name = base_name(file_name);
  DynamicObject* o = object_create(name.empty() ? "No_name" : name.c_str());
  if (!o) {
    engine_log_printf("dynamic_create_from_file: failed\n");
    return nullptr;
  }
  if (is_md2(file_name)) return from_model(o, file_name);
  AddWorldRequest r;
  r.file = file_name;
  r.path = file_name;
  r.bitmaps_directory = g_engine.bitmaps_directory ? g_engine.bitmaps_directory : "";
  r.location[0] = r.location[1] = r.location[2] = 0;
  r.with_settings = false;
  r.into = o->module;
  if (!add_world_separate(r)) {
    engine_log_printf("dynamic_create_from_file: failed\n");
    object_delete(o);
    return nullptr;
  }
  object_module_finish(o->module);
  bsp_for_each_node(o->module->root, [&](BspNode* n) {
    for (Polygon* p = n->polygons; p; p = p->next) p->dynamic_object = o;
  });
  world_polygons_changed();
  object_placement_changed(o);
  return handle_of(o);
}

}  // extern "C"
