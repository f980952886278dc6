// Engine-wide state: one instance in the library, never exposed. The world's own settings
// (WorldSettings) live in the world state block and are reset to their defaults by every load.
#pragma once
#include <cstdint>

// Settings of the loaded world: defaults from engine_reset_world_state, then the load flags.
struct WorldSettings {
  int zbuffer;                      // 1 = z-buffer on (load flag 8 turns it off in viewer mode)
  int bitmap_rounding;              // BITMAP_ROUND_UP / _NEAREST / _DOWN (0x10 / 0x20 / 0x40)
  int mipmap;                       // 1 = mipmapped bitmaps on
  double mipmap_scale;              // mip-level factor: 0.5 fine, 1 normal, 2 coarse
  int new_point_red, new_point_green, new_point_blue;  // colour of new points
  double patches_offset;            // distance of a patch in front of its polygon
  int object_speed_units;           // 1 = speeds and forces per second
  int camera_speed_units;           // 1 = camera speeds per second
  int max_rendering_time;           // milliseconds
  int min_rendering_time;           // kept and returned only
  int resolution_x, resolution_y, resolution_depth;
  int full_screen;
  int keyboard_test_control;        // load flag 0x1
  int create_bsp_for_dynamic_objects;  // load flag 0x2000
  int no_bsp_for_main_module;       // load flag 0x4000
  int copy_bitmaps_before_loading;  // load flag 0x8000
  int dont_load_bitmaps;            // load flag 0x10000
  int record_render_locations;      // load flag 0x20000
  int load_flags;                   // the flags of the load, as given
};

struct EngineState {
  int initialised;                  // set once by the lazy start
  int world_loaded;                 // set by a successful load
  int editor_mode;                  // of the loaded world (load flag 4)
  int closing;                      // set by Kavrel_engine_close
  int world_was_reset;              // a world state reset happened (closing does nothing before)
  char* world_directory;            // of the last load (engine memory), NULL when not given
  char* bitmaps_directory;          // of the last load, "bitmaps" by default
  int thread_priority;              // applied while rendering; 0 until set
  int priority_class;               // applied while rendering; 0 until set
  double bsp_precision;             // set to 1 at start, not per load
  int pixel_red_bits, pixel_green_bits, pixel_blue_bits;  // 16-bit layout, 5-6-5 by default
};

extern EngineState g_engine;

// The lazy start: does nothing once the engine is initialised.
void engine_lazy_start();
// Clears the world state block and sets the defaults of a fresh world (bitmaps table and
// dictionary survive); the editor-mode flag comes last.
void engine_reset_world_state(int editor_mode);
// Sets the world settings from the load flags (precedences as documented in kavrel_api.h).
void engine_apply_load_flags(int flags);

// Priorities while rendering (the render step calls these around its drawing). Applied
// best-effort: never above normal when that is not allowed, never real-time.
void engine_enter_render_priority();
void engine_leave_render_priority();
