// engine_digest_worlds: turns a read world into a ready one. Here: the main module and the
// viewer-mode z-buffer rule; resolving names, immersing objects, the BSP trees, lights,
// the default camera and the speed database join as those parts of the engine arrive.
#include <strings.h>

#include "core/report.h"
#include "core/world_state.h"
#include "worldfiles/read_world.h"

int engine_digest_worlds(const char* bitmaps_directory, WorldState* world, int immerse_flag) {
  (void)bitmaps_directory;
  if (!world) return -1;
  if (!immerse_flag) engine_report_error("engine_digest_worlds: immarse_flag==NO, Not Supported yet\n");
  world->main_module = nullptr;
  for (Module* m = world->modules; m && !world->main_module; m = m->next)
    if (m->name && strcasecmp(m->name, "MAIN") == 0) world->main_module = m;
  if (!world->main_module) {
    engine_report_error("engine_digest_worlds: Cant find the main module !!\n");
    return -1;
  }
  // Viewer mode without dynamic objects needs no z-buffer.
  if (!g_engine.editor_mode && !world->dynamic_objects) world->settings.zbuffer = 0;
  world->player_object = nullptr;
  return 0;
}
