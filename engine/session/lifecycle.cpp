// The engine's lifecycle (session/lifecycle.h): loading worlds (adding one is add_world.cpp),
// closing a world in its fixed order, and shutting the library down with the memory summary
// and the leak report.
#include "session/lifecycle.h"

#include <utility>
#include <vector>

#include "core/dictionary.h"
#include "core/engine_state.h"
#include "core/log_window.h"
#include "core/memory.h"
#include "core/profiler.h"
#include "core/record_kinds.h"
#include "core/report.h"
#include "core/world_state.h"
#include "kplatform/clock.h"
#include "kplatform/msgbox.h"
#include "kplatform/random.h"
#include "kplatform/settings.h"
#include "motion/object.h"
#include "net/multiplayer.h"
#include "render/bitmaps/bitmap.h"
#include "render/bitmaps/bitmap_world.h"
#include "render/bitmaps/logo.h"
#include "render/cameras/camera_list.h"
#include "render/card/card3d_modes.h"
#include "render/pipeline/render_manager_lifecycle.h"
#include "worldfiles/read_world.h"
#include "media/sound_system.h"

namespace {

const char kRenderLocationsKey[] = "Software\\Kavrel\\Output Render locations";

void fail_in_log_window() {
  if (Kavrel_engine_is_log_window_visible()) {
    Kavrel_engine_log_window_output("!!! Failed loading world !!!\n");
    Kavrel_engine_log_window_minimize();
  }
}

// engine_load_world: the world state reset, the read (or the empty world) and digestion.
int engine_load_world(const char* file, const char* world_dir, const char* bitmaps_dir, int flags) {
  kp::seed_random(kp::ticks_ms());
  engine_open_log_files();
  engine_reset_world_state(flags & EDITOR_MODE);
  palette_reset_atmosphere();
  render_world_defaults();
  if (world_dir) mem_replace_text(&g_engine.world_directory, world_dir);
  if (bitmaps_dir) mem_replace_text(&g_engine.bitmaps_directory, bitmaps_dir);
  engine_apply_load_flags(flags);

  int digested = 0;
  if (file) {
    if (read_world_design1(file, g_engine.world_directory, &digested) != 0) {
      engine_report_error("engine_load_world: read_world_design1 returned error\n");
      return -1;
    }
  } else if (world_create_empty("") != 0) {
    return -1;
  }
  if (!digested && engine_digest_worlds(g_engine.bitmaps_directory, &g_world, 1) != 0) {
    engine_report_error("engine_load_world: digest worlds failed\n");
    return -1;
  }
  // Every world ends with a camera, the first one current.
  if (camera_finish_world_cameras() != 0) return -1;
  // Objects' boxes are true from the start, also for objects never drawn.
  for (DynamicObject* o = g_world.dynamic_objects; o; o = o->next) object_refresh_world_box(o);
  if ((flags & DONT_USE_ZBUFFER) && !g_engine.editor_mode) g_world.settings.zbuffer = 0;
  return 0;
}

}  // namespace

void engine_close(int flag) {
  if (!g_engine.world_was_reset) return;
  engine_log_printf("\n\n-----------------------\n==== engine_close: ====\n-----------------------\n");
  log_window_set_stage("Closing");

  mem_free(g_world.last_main_module_name);
  g_world.last_main_module_name = nullptr;
  mem_free(g_engine.world_directory);
  g_engine.world_directory = nullptr;
  mem_free(g_engine.bitmaps_directory);
  g_engine.bitmaps_directory = nullptr;

  // What lives across loads goes only when the engine closes (flag 1); its line is written
  // either way.
  std::vector<std::pair<const char*, int64_t>> kept;
  for (const RecordKind* k = record_kinds_begin(); k != record_kinds_end(); ++k) {
    if (k->lifetime != RecordLifetime::across_loads) continue;
    const int64_t freed = flag == 1 && k->free_all ? k->free_all() : 0;
    if (k->freed_log) kept.emplace_back(k->freed_log, freed);
  }
  engine_log_printf("Memory usage summary\n---------------------\n");
  for (const auto& [what, bytes] : kept) engine_log_printf("    %s freed %d bytes\n", what, static_cast<int>(bytes));

  sound_world_closing();  // sounds outlive the world's entities
  for (const RecordKind* k = record_kinds_begin(); k != record_kinds_end(); ++k) {
    if (k->lifetime != RecordLifetime::world || !k->free_all) continue;
    const int64_t freed = k->free_all();
    if (k->freed_log) engine_log_printf("    %s freed %d bytes\n", k->freed_log, static_cast<int>(freed));
  }
  free_big_blocks();

  if (!dictionary_is_empty(g_world.dictionary)) {
    engine_report_error("engine_close: dictionary is not empty, recovering\n");
    dictionary_free(g_world.dictionary);
    g_world.dictionary = dictionary_init();
  }

  engine_log_printf("    Maximum of memory that was needed=%d\n", static_cast<int>(mem_max_bytes()));
  render_world_closed(engine_log_file());
  profiler_write_results(engine_log_file());
  if (engine_log_file()) std::fflush(engine_log_file());
  g_engine.world_loaded = 0;
}

int engine_load(const char* world_file_name, const char* world_directory, const char* bitmaps_directory,
                int load_flags) {
  if (kp::settings_key_exists(kRenderLocationsKey)) {
    kp::settings_delete_key(kRenderLocationsKey);
    load_flags |= RECORD_RENDER_LOCATIONS;
  }
  engine_lazy_start();
  g_engine.world_loaded = 0;
  log_window_set_stage("Load world");
  if (Kavrel_engine_is_log_window_visible() && world_file_name) {
    Kavrel_engine_set_log_window_target(0);
    Kavrel_engine_set_log_window_progress(0);
    log_window_show();
  }
  engine_close(0);

  if (engine_load_world(world_file_name, world_directory, bitmaps_directory, load_flags) != 0) {
    fail_in_log_window();
    return -1;
  }
  bitmap_unload_unused();
  bitmap_table_refresh_palettes(g_world.bitmaps);
  log_window_destroy();
  g_engine.world_loaded = 1;
  sound_world_loaded();  // the world's sounds find their entities and samples
  return 0;
}

void engine_shutdown() {
  multiplayer_engine_state().close();  // a no-op when not connected
  if (!g_engine.initialised) {
    engine_close_log_files();  // a report may have opened them before any start
    return;
  }
  g_engine.closing = 1;
  card3d_stop_mode();  // the card lets go of its textures while the bitmaps are there

  Kavrel_engine_set_log_window_visible();
  Kavrel_engine_set_log_window_target(100);
  log_window_set_stage("Exiting");
  Kavrel_engine_set_log_window_progress(0);
  // The bar fills in a second where someone can watch it; without a display nobody can, and
  // a program that ends (after a failed load, say) should not wait for nothing.
  const bool watched = !kp::is_headless();
  for (int i = 1; i <= 100; i++) {
    if (watched) kp::sleep_ms(10);
    Kavrel_engine_set_log_window_progress(i);
  }
  log_window_set_stage("General");

  // The records that outlive every world (the sound system's) go first.
  for (const RecordKind* k = record_kinds_begin(); k != record_kinds_end(); ++k)
    if (k->lifetime == RecordLifetime::engine && k->free_all) k->free_all();
  engine_close(1);
  render_engine_shutdown();
  dictionary_free(g_world.dictionary);
  g_world.dictionary = nullptr;
  log_window_destroy();
  log_window_reset();
  logo_free();

  if (mem_current_bytes() != 0)
    engine_report_errorf("\n\nDLL Didnt free all mem ! %d bytes left\n", static_cast<int>(mem_current_bytes()));

  engine_close_log_files();
  profiler_set_reset_pending();
  g_engine.world_was_reset = 0;
  g_engine.world_loaded = 0;
  g_engine.editor_mode = 0;
  g_engine.initialised = 0;
}
