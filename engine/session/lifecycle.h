// The engine's lifecycle: loading a world, closing it, and shutting the library down. The Kavrel_engine_ exports built on these:
// session/engine_api_lifecycle.cpp.
#pragma once

// Closes the current world, freeing the lists of the record kinds in the table's order; flag
// 1 also frees what lives across loads (the bitmaps table).
void engine_close(int flag);
// What Kavrel_engine_load_world does: closes the loaded world, then reads world_file_name
// (NULL: an empty world with one module "MAIN") and digests it under the load flags. 0, or
// -1 with the engine left empty.
int engine_load(const char* world_file_name, const char* world_directory, const char* bitmaps_directory,
                int load_flags);
// What Kavrel_engine_close does: frees the world and everything else, reports leaked engine
// memory and closes the log file; the engine starts again on the next call that needs it.
void engine_shutdown();
