// The Kavrel_engine_ exports of the BSP tree build: its precision, the distance within
// which a point counts as lying on a partition plane.
#include <cmath>

#include "core/engine_state.h"
#include "core/report.h"
#include "kavrel_api.h"

extern "C" {

KAVREL_API int Kavrel_engine_set_bsp_precision(double precision) {
  // The start sets the default, so it runs first and never overwrites the caller's value.
  engine_lazy_start();
  // Not a number or infinite is refused too: every point would sit on every plane.
  if (!(precision > 0) || !std::isfinite(precision)) {
    engine_message_box(nullptr, "Kavrel_engine_set_bsp_precision: values must be bigger than 0.\n");
    return -1;
  }
  g_engine.bsp_precision = precision;
  return 0;
}

KAVREL_API double Kavrel_engine_get_bsp_precision(void) {
  engine_lazy_start();
  return g_engine.bsp_precision;
}

}  // extern "C"
