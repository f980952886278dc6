// Kavrel_engine_create_speed_database: the speed database built for the loaded viewer
// world (render/pipeline/pvs_build.h).
#include "core/guards.h"
#include "kavrel_api.h"
#include "render/pipeline/pvs_build.h"

extern "C" {

KAVREL_API int Kavrel_engine_create_speed_database(const char* visited_points_file_name, int picture_size,
                                                   int merge_distance) {
  if (!require_world_loaded(__func__)) return -1;
  if (!require_viewer_mode(__func__)) return -1;
  return pvs_build_speed_database(visited_points_file_name, picture_size, merge_distance);
}

}  // extern "C"
