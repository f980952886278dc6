// The Kavrel_engine_ exports of the profiler: the average times of the chunks the engine
// measures itself, "Program cycle" and "Kavrel_engine_render".
#include "core/profiler.h"
#include "kavrel_api.h"

extern "C" {

KAVREL_API int Kavrel_engine_get_average_program_cycle_time(void) {
  int i = profiler_find_chunk("Program cycle");
  return i < 0 ? 0 : get_chunk_average_speed(i);
}

KAVREL_API int Kavrel_engine_get_average_render_execution_time(void) {
  int i = profiler_find_chunk("Kavrel_engine_render");
  return i < 0 ? 0 : get_chunk_average_speed(i);
}

}  // extern "C"
