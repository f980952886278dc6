// The priorities used while rendering (the operating system's thread priority and priority
// class values, as Kavrel_engine_set_thread_priority keeps them), applied as a nice value of
// the rendering thread, only where the process may also return to its old priority. The
// thread's nice value is read and set through the platform's priority service.
#include "core/engine_state.h"
#include "kplatform/priority.h"

namespace {

int g_saved_nice = 0;
bool g_applied = false;

int class_nice(int priority_class) {
  switch (priority_class) {
    case 0x40: return 10;     // idle
    case 0x4000: return 5;    // below normal
    case 0x8000: return -5;   // above normal
    case 0x80: return -10;    // high
    case 0x100: return -10;   // real-time is never granted: high at most
    default: return 0;        // normal, or 0 (no change)
  }
}

int thread_nice(int thread_priority) {
  if (thread_priority <= -15) return 10;  // idle
  if (thread_priority >= 15) return -5;   // time critical
  if (thread_priority < -2) return 2;
  if (thread_priority > 2) return -2;
  return -thread_priority;
}

}  // namespace

void engine_enter_render_priority() {
  int target = class_nice(g_engine.priority_class) + thread_nice(g_engine.thread_priority);
  if (!g_engine.priority_class && !g_engine.thread_priority) return;
  int current = 0;
  if (!kp::thread_nice(&current)) return;
  int wanted = current + target;
  if (wanted > 19) wanted = 19;
  if (wanted < -20) wanted = -20;
  int floor = kp::lowest_allowed_nice();
  if (wanted < floor) wanted = floor;
  // Lowering is done only when the old priority can be set again afterwards.
  if (wanted == current || current < floor) return;
  if (kp::set_thread_nice(wanted)) {
    g_saved_nice = current;
    g_applied = true;
  }
}

void engine_leave_render_priority() {
  if (!g_applied) return;
  kp::set_thread_nice(g_saved_nice);
  g_applied = false;
}
