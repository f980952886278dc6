// Kavrel_engine_set_patches_offset / _get_: how far in front of its polygon a new patch lies
// (a world setting: every load starts from 2).
#include <cmath>

#include "core/engine_state.h"
#include "core/report.h"
#include "core/world_state.h"
#include "kavrel_api.h"

extern "C" {

KAVREL_API int Kavrel_engine_set_patches_offset(double offset) {
  if (!std::isfinite(offset)) {
    engine_report_error("Kavrel_engine_set_patches_offset: bad arguments\n");
    return -1;
  }
  g_world.settings.patches_offset = offset;
  return 0;
}

KAVREL_API double Kavrel_engine_get_patches_offset(void) { return g_world.settings.patches_offset; }

}  // extern "C"
