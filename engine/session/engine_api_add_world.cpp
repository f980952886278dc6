// Kavrel_engine_add_world and Kavrel_engine_add_world_with_settings: a world file added to
// the loaded editor world (session/add_world.h).
#include "core/handles.h"
#include "kavrel_api.h"
#include "session/add_world.h"

extern "C" {

// Both add-world exports differ only in add_world's last argument: false here, true in
// Kavrel_engine_add_world_with_settings.
KAVREL_API KAVREL_HANDLE Kavrel_engine_add_world(const char* file_name, const char* world_directory,
                                                 const char* bitmaps_directory, const double location[3]) {
  // __func__ gives add_world this export's own name for its reports.
  return handle_of(add_world(__func__, file_name, world_directory, bitmaps_directory, location, false));
}

KAVREL_API KAVREL_HANDLE Kavrel_engine_add_world_with_settings(const char* file_name, const char* world_directory,
                                                               const char* bitmaps_directory,
                                                               const double location[3]) {
  // True asks for the added world's speed units and rendering times to replace the loaded world's.
  return handle_of(add_world(__func__, file_name, world_directory, bitmaps_directory, location, true));
}

}  // extern "C"
