// The Kavrel_engine_ exports of the engine's lifecycle (session/lifecycle.h): loading a
// world, whether one is loaded and in which mode, and shutting the engine down.
#include "core/engine_state.h"
#include "kavrel_api.h"
#include "session/lifecycle.h"

extern "C" {

KAVREL_API int Kavrel_engine_load_world(const char* world_file_name, const char* world_directory,
                                        const char* bitmaps_directory, int load_flags) {
  return engine_load(world_file_name, world_directory, bitmaps_directory, load_flags);
}

KAVREL_API int Kavrel_engine_is_engine_empty(void) { return g_engine.world_loaded ? 0 : 1; }

KAVREL_API int Kavrel_engine_is_editor_mode(void) { return g_engine.world_loaded ? g_engine.editor_mode : 0; }

KAVREL_API void Kavrel_engine_close(void) { engine_shutdown(); }

}  // extern "C"
