// Adding a world file (Kavrel_engine_add_world and its _with_settings twin): the add's
// frame (the editor world it needs, the log window, the group it returns under the file's
// name) and the text world path: the file is read into the current world, its main module
// placed at the location as a static object of the world's main module, and the world
// digested again.
#include "session/add_world.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <unordered_set>

#include "core/engine_state.h"
#include "core/group.h"
#include "core/guards.h"
#include "core/light_record.h"
#include "core/log_window.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/module.h"
#include "core/record_kinds.h"
#include "core/report.h"
#include "core/world_state.h"
#include "kavrel_api.h"
#include "kplatform/paths.h"
#include "render/bitmaps/bitmap.h"
#include "render/bitmaps/palette.h"
#include "render/pipeline/general_settings_record.h"
#include "worldfiles/digest.h"
#include "media/sound_system.h"
#include "worldfiles/read_world.h"
#include "worldfiles/text_world_reader.h"

namespace {

constexpr const char* kAdd = "engine_add_world";

void fail_in_log_window() {
  if (Kavrel_engine_is_log_window_visible()) {
    Kavrel_engine_log_window_output("!!! Failed loading world !!!\n");
    Kavrel_engine_log_window_minimize();
  }
}

// The file's name without its directory and extension.
std::string file_base_name(const char* file) {
  std::string base = kp::path_base_name(file);
  size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return base;
}

// What the world had before the add is no longer part of the last world.
void forget_last_world_marks() {
  for (const RecordKind* k = record_kinds_begin(); k != record_kinds_end(); ++k)
    if (k->forget_last_world) k->forget_last_world();
}

// A failed text add takes back what its file brought: the records marked as the last
// world's and the modules it read.
void drop_failed_text_world() {
  digest_drop_raw_modules(&g_world);
  for (const RecordKind* k = record_kinds_begin(); k != record_kinds_end(); ++k)
    if (k->drop_last_world) k->drop_last_world();
}

// The text world path; the group made for the added world's main module, or NULL.
Group* add_text_world(const AddWorldRequest& r) {
  // A file whose settings are taken over sets them while it is read; a failed add gives
  // them back.
  const GeneralSettings settings = g_general_settings;
  const Rgb8 atmosphere = palette_atmosphere();
  auto fail = [&] {
    drop_failed_text_world();
    g_general_settings = settings;
    palette_set_atmosphere(atmosphere);
    return nullptr;
  };
  TextReadOptions options;
  // Taking over the file's settings means reading its atmosphere and default colour too.
  options.adding = !r.with_settings;
  mem_free(g_world.last_main_module_name);
  g_world.last_main_module_name = nullptr;
  if (engine_read_world_design(r.world_directory.c_str(), r.file, &options) != 0) {
    engine_report_errorf("%s: read_world_design1 returned error\n", kAdd);
    return fail();
  }
  Module* added = g_world.last_main_module_name ? module_find_by_name(g_world.last_main_module_name) : nullptr;
  if (!added) {
    engine_report_errorf("%s: The added world doesnt have a MAIN module\n", kAdd);
    return fail();
  }
  const std::string module_name = added->name;
  StaticObject* placed = init_object(module_name.c_str());
  if (!placed) {
    engine_report_errorf("%s: init_object failed\n", kAdd);
    return fail();
  }
  matrix_identity(placed->transform);
  matrix_set_location(placed->transform, r.location);
  Module* main = g_world.main_module;
  StaticObject** tail = &main->root->objects;
  while (*tail) tail = &(*tail)->next;
  *tail = placed;

  std::unordered_set<const Group*> before;
  for (const Group* g = g_world.groups; g; g = g->next) before.insert(g);
  if (engine_digest_worlds(r.bitmaps_directory.c_str(), &g_world, 1) != 0) {
    engine_report_errorf("%s: digest worlds failed\n", kAdd);
    return fail();
  }
  // The placed object became the one new group named after the added main module.
  for (Group* g = g_world.groups; g; g = g->next)
    if (!before.count(g) && g->model_name && std::strcmp(g->model_name, module_name.c_str()) == 0) return g;
  engine_report_errorf("%s: the added world made no group\n", kAdd);
  return nullptr;
}

// Every light of the added world that lights a group but found none - the whole world of
// its file, or a name that is not there - lights the group of the added world.
void lights_to_holder(Group* holder) {
  for (Light* l = g_world.lights; l; l = l->next)
    if (l->of_last_world && l->entity_type == ENTITY_TYPE_GROUP && !l->entity) l->entity = holder;
}

}  // namespace

Group* add_world(const char* fn, const char* file, const char* world_dir, const char* bitmaps_dir,
                 const double location[3], bool with_settings) {
  // A refused or failed add gives no handle: a non-NULL failure value would pass a
  // caller's NULL test and be used as a group.
  log_window_set_stage("Load world");
  if (!g_engine.world_loaded && Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE) != 0) return nullptr;
  if (!require_editor_mode(fn)) return nullptr;
  if (Kavrel_engine_is_log_window_visible() && file) {
    Kavrel_engine_set_log_window_target(0);
    Kavrel_engine_set_log_window_progress(0);
    log_window_show();
  }
  if (!file) {
    engine_report_errorf("%s: got a NULL file name\n", fn);
    fail_in_log_window();
    return nullptr;
  }
  forget_last_world_marks();

  AddWorldRequest r;
  r.file = file;
  r.world_directory = world_dir ? world_dir : "";
  r.path = kp::path_join(r.world_directory, file);
  r.bitmaps_directory = bitmaps_dir ? bitmaps_dir : (g_engine.bitmaps_directory ? g_engine.bitmaps_directory : "");
  for (int i = 0; i < 3; i++) r.location[i] = location ? location[i] : 0.0;
  r.with_settings = with_settings;

  const std::string ext = kp::path_extension(file);
  Group* holder = nullptr;
  if (strcasecmp(ext.c_str(), "md2") == 0) {
    // A model file becomes a 3D animation, which this engine does not have yet.
    engine_report_errorf("%s: %s is a 3D animation (*.md2); adding 3D animations is not supported\n", fn, file);
  } else if (strcasecmp(ext.c_str(), "wld") == 0) {
    holder = add_text_world(r);
  } else {
    holder = add_world_separate(r);
  }
  if (!holder) {
    fail_in_log_window();
    return nullptr;
  }

  Kavrel_engine_log_window_minimize();
  Kavrel_engine_log_window_set_title("Finished loading");
  // The group takes the file's name, unique among groups; the second name says which file.
  const std::string base = file_base_name(file);
  std::string model = base;
  if (strcasecmp(base.c_str(), "main") == 0) model += "world";
  if (!base.empty()) group_rename(holder, base.c_str());
  group_set_model_name(holder, model.c_str());
  lights_to_holder(holder);
  bitmap_table_refresh_palettes(g_world.bitmaps);
  sound_world_loaded();  // the added world's sounds find their entities
  return holder;
}
