// Kavrel_engine_set_thread_priority: the priorities rendering runs at, kept as the
// application gives them; core/priority.cpp applies them around each render.
#include "core/engine_state.h"
#include "kavrel_api.h"

extern "C" KAVREL_API int Kavrel_engine_set_thread_priority(int thread_priority, int priority_class) {
  g_engine.thread_priority = thread_priority;
  g_engine.priority_class = priority_class;
  return priority_class;
}
