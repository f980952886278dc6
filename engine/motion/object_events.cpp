// Objects' timed events: arming them and firing the due ones after each drawn frame.
#include "motion/object_events.h"

#include "core/report.h"
#include "core/world_state.h"
#include "kavrel_api.h"
#include "kplatform/clock.h"
#include "motion/object.h"

int object_set_event(DynamicObject* o, uint32_t milliseconds, int code) {
  if (milliseconds == 0) {
    o->event_time = 0;
    o->event_code = 0;
    return 0;
  }
  uint32_t at = kp::ticks_ms() + milliseconds;
  if (at == 0) at = 1;  // 0 means no event: a sum that wraps onto it would never fire
  o->event_time = at;
  o->event_code = code;
  return code;
}

void objects_do_events() {
  const uint32_t now = kp::ticks_ms();
  for (DynamicObject* o = g_world.dynamic_objects; o;) {
    DynamicObject* next = o->next;  // the object may be deleted
    if (o->event_time != 0 && now >= o->event_time) {
      if (o->event_code == EVENT_DELETE)
        object_delete(o);
      else if (o->event_code == EVENT_DISABLE)
        o->disabled = 1;
      else
        engine_log_printf("dynamic_do_event: unknown event\n");
    }
    o = next;
  }
}
