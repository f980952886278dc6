// The engine's lifecycle: loading a world and shutting the library down (closing a world
// alone is engine_close, core/engine_state.h). The Kavrel_engine_ exports built on these:
// session/engine_api_lifecycle.cpp.
#pragma once

// What Kavrel_engine_load_world does: closes the loaded world, then reads world_file_name
// (NULL: an empty world with one module "MAIN") and digests it under the load flags. 0, or
// -1 with the engine left empty.
int engine_load(const char* world_file_name, const char* world_directory, const char* bitmaps_directory,
                int load_flags);
// What Kavrel_engine_close does: frees the world and everything else, reports leaked engine
// memory and closes the log file; the engine starts again on the next call that needs it.
void engine_shutdown();
