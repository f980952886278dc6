// engine_load_md2_file: a model file as a world. The model is loaded as a 3D animation
// (media) and its frame 0 fills a main module, which is then digested like a raw world.
#include "core/report.h"
#include "core/world_state.h"
#include "media/animation3d.h"
#include "worldfiles/foreign_world.h"
#include "worldfiles/md2_world.h"

int engine_load_md2_file(const char* path) {
  Module* m = foreign_create_main_module("engine_read_world_design_md2_format: init_module failed\n");
  if (!m) return -1;
  if (anim3d_load_md2_file(path, m)) return 0;
  engine_report_errorf("engine_read_world_design_md2_format: cant load model %s\n", path ? path : "(null)");
  for (Module** slot = &g_world.modules; *slot; slot = &(*slot)->next)
    if (*slot == m) {
      *slot = m->next;
      break;
    }
  free_module(m);
  return -1;
}
