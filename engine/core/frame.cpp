// Engine frame: the engine-wide state, the lazy start of the library, the reset of the
// world state block and the load flags.
#include <cstring>

#include "core/dictionary.h"
#include "core/engine_state.h"
#include "core/log_window.h"
#include "core/memory.h"
#include "core/report.h"
#include "core/world_state.h"
#include "kavrel_api.h"

// Being a global, it is zero-initialised, so priorities and flags read 0 until something sets
// them.
EngineState g_engine;

void engine_lazy_start() {
  // Later calls return here, so the defaults below are set only once.
  if (g_engine.initialised) return;
  engine_open_log_files();
  g_engine.initialised = 1;
  g_engine.closing = 0;
  // dictionary_init may fail and leave NULL; group.cpp tries again when it needs the dictionary.
  g_world = WorldState{};
  g_world.dictionary = dictionary_init();
  // The 16-bit layout is 5-6-5 until the display says otherwise; the display itself is
  // never switched (the picture is converted when it is shown).
  g_engine.pixel_red_bits = 5;
  g_engine.pixel_green_bits = 6;
  g_engine.pixel_blue_bits = 5;
  log_window_destroy();
  g_engine.world_loaded = 0;
  // Set only here and not in the world reset, so a precision the caller set survives every load.
  g_engine.bsp_precision = 1.0;
}

void engine_reset_world_state(int editor_mode) {
  engine_lazy_start();
  // The bitmaps table and the dictionary are saved across the wipe of the world state and put back
  // afterwards.
  BitmapTexture* bitmaps = g_world.bitmaps;
  DictNode* dictionary = g_world.dictionary;
  g_world = WorldState{};
  g_world.bitmaps = bitmaps;
  g_world.dictionary = dictionary;

  WorldSettings& s = g_world.settings;
  s.zbuffer = 1;
  s.bitmap_rounding = BITMAP_ROUND_NEAREST;
  s.mipmap = 0;
  s.mipmap_scale = 1.0;
  s.new_point_red = s.new_point_green = s.new_point_blue = 255;
  s.patches_offset = 2.0;
  s.object_speed_units = 1;
  s.camera_speed_units = 1;
  s.max_rendering_time = 1000000;
  s.min_rendering_time = 2;
  s.resolution_x = 640;
  s.resolution_y = 480;
  s.resolution_depth = 16;
  s.full_screen = 0;

  // The previous directory is freed first. If the copy fails, the field stays NULL.
  mem_free(g_engine.bitmaps_directory);
  g_engine.bitmaps_directory = mem_strdup("bitmaps");
  g_engine.world_was_reset = 1;
  g_engine.editor_mode = editor_mode ? 1 : 0;
}

void engine_apply_load_flags(int flags) {
  WorldSettings& s = g_world.settings;
  s.load_flags = flags;
  // Precedence: DOWN over UP over NEAREST. For example, DOWN|UP gives DOWN. With no rounding flag,
  // the value set before (nearest after a reset) stays.
  if (flags & BITMAP_ROUND_DOWN)
    s.bitmap_rounding = BITMAP_ROUND_DOWN;
  else if (flags & BITMAP_ROUND_UP)
    s.bitmap_rounding = BITMAP_ROUND_UP;
  else if (flags & BITMAP_ROUND_NEAREST)
    s.bitmap_rounding = BITMAP_ROUND_NEAREST;

  // USE_MIPMAP beats FINE, and FINE beats COARSE. Without any of them, mipmap keeps its earlier
  // value.
  if (flags & USE_MIPMAP) {
    s.mipmap = 1;
    s.mipmap_scale = 1.0;
  } else if (flags & USE_MIPMAP_FINE) {
    s.mipmap = 1;
    s.mipmap_scale = 0.5;
  } else if (flags & USE_MIPMAP_COARSE) {
    s.mipmap = 1;
    s.mipmap_scale = 2.0;
  }

  // Dark wins over dim. Without either, the colours keep their earlier values.
  if (flags & DARK_POINT_COLORS)
    s.new_point_red = s.new_point_green = s.new_point_blue = 116;
  else if (flags & DIM_POINT_COLORS)
    s.new_point_red = s.new_point_green = s.new_point_blue = 146;

  // Unlike the settings above, these are rewritten on every call, so a missing flag turns them
  // off.
  s.keyboard_test_control = (flags & KEYBOARD_TEST_CONTROL) ? 1 : 0;
  s.create_bsp_for_dynamic_objects = (flags & CREATE_BSP_FOR_DYNAMIC_OBJECTS) ? 1 : 0;
  s.no_bsp_for_main_module = (flags & NO_BSP_FOR_MAIN_MODULE) ? 1 : 0;
  s.copy_bitmaps_before_loading = (flags & COPY_BITMAPS_BEFORE_LOADING) ? 1 : 0;
  s.dont_load_bitmaps = (flags & DONT_LOAD_BITMAPS) ? 1 : 0;
  s.record_render_locations = (flags & RECORD_RENDER_LOCATIONS) ? 1 : 0;
}
