// The Kavrel_profiler_ exports: timing named chunks of the application's program with the
// engine's profiler (core/profiler.h).
#include "core/profiler.h"
#include "kavrel_api.h"

extern "C" {

KAVREL_API int Kavrel_profiler_start_measuring(int chunk_index, const char* name) {
  return start_measuring(chunk_index, name);
}

KAVREL_API int Kavrel_profiler_end_measuring(int chunk_index) { return end_measuring(chunk_index); }

}  // extern "C"
